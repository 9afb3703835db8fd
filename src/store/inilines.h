// The lines of a settings file as UTF-8 text, each marked when it is damaged.
// A power cut in the middle of an editor's save, or a failing memory card,
// leaves blocks of NUL bytes or noise in a file: that costs the lines it hit,
// not the file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brevanto {

struct IniLine {
    // UTF-8, without its line end.
    std::string text;
    bool damaged = false;
};

struct IniLines {
    // In file order: lines[0] is the file's line 1.
    std::vector<IniLine> lines;
    bool byteOrderMark = false;
    // The first line ends in CR LF.
    bool crlf = false;
};

// A line is damaged when it holds a NUL byte or another control character
// (a tab aside), bytes that are neither UTF-8 nor Windows-1252 text (nor
// UTF-16 in a file marked as that), or when it is no section line, no
// "key=value" line, no comment and not blank. The keys under a damaged
// section line are damaged too: which section they belong to is lost.
IniLines readIniLines(std::string_view fileBytes);

// The text as one undamaged line holds it: UTF-8, with line ends and other
// control characters turned into blanks.
std::string asLineText(std::string_view text);

}  // namespace brevanto
