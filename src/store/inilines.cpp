#include "store/inilines.h"

#include "store/textencoding.h"

namespace brevanto {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

// One line in UTF-8 with its line end, and whether its bytes were text in
// the file's encoding.
struct DecodedLine {
    std::string text;
    bool decoded = true;
};

// Lines from Windows programs come in the system code page; a line that is
// not UTF-8 is taken to be that, line by line, so that a hand-edited file
// mixing the two still reads.
std::vector<DecodedLine> eightBitLines(std::string_view bytes) {
    std::vector<DecodedLine> lines;
    while (!bytes.empty()) {
        const auto end = bytes.find('\n');
        const std::string_view line =
            bytes.substr(0, end == std::string_view::npos ? end : end + 1);
        lines.push_back({isValidUtf8(line) ? std::string(line) : utf8FromWindows1252(line)});
        bytes.remove_prefix(line.size());
    }
    return lines;
}

// The line ends are LF code units; a line with an unpaired surrogate, or the
// odd byte a cut file ends in, was no UTF-16.
std::vector<DecodedLine> utf16Lines(std::string_view bytes, bool bigEndian) {
    const std::string_view lineFeed(bigEndian ? "\0\n" : "\n\0", 2);
    std::vector<DecodedLine> lines;
    size_t start = 0;
    for (size_t unit = 0; unit + 1 < bytes.size(); unit += 2) {
        if (bytes.substr(unit, 2) == lineFeed) {
            const std::string_view line = bytes.substr(start, unit + 2 - start);
            lines.push_back({utf8FromUtf16(line, bigEndian), isValidUtf16(line, bigEndian)});
            start = unit + 2;
        }
    }
    if (start < bytes.size()) {
        const std::string_view line = bytes.substr(start);
        lines.push_back({utf8FromUtf16(line, bigEndian), isValidUtf16(line, bigEndian)});
    }
    return lines;
}

// Windows tools end lines in CR LF, and such a file once more through a
// text-mode write ends them in CR CR LF: every CR before the LF is line end.
std::string_view withoutLineEnd(std::string_view line) {
    if (line.ends_with('\n')) {
        line.remove_suffix(1);
    }
    while (line.ends_with('\r')) {
        line.remove_suffix(1);
    }
    return line;
}

// The length of the control character at `at` in UTF-8 text, or 0 for any
// other character: the C0 controls but the tab (NUL among them), DEL, and
// the C1 controls, which Windows-1252's unassigned bytes become.
size_t controlLengthAt(std::string_view text, size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
        return 1;
    }
    if (byte == 0xC2 && at + 1 < text.size()) {
        const auto next = static_cast<unsigned char>(text[at + 1]);
        return next >= 0x80 && next <= 0x9F ? 2 : 0;
    }
    return 0;
}

bool holdsControlCharacter(std::string_view text) {
    for (size_t at = 0; at < text.size(); ++at) {
        if (controlLengthAt(text, at) != 0) {
            return true;
        }
    }
    return false;
}

enum class Shape { Blank, Comment, Section, Entry, NoShape };

// As the INI reader takes lines: a section line needs its "]", an entry a
// key before its "=".
Shape shapeOf(std::string_view line) {
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return Shape::Blank;
    }
    switch (line[first]) {
        case ';':
        case '#':
            return Shape::Comment;
        case '[':
            return line.find(']', first) != std::string_view::npos ? Shape::Section
                                                                   : Shape::NoShape;
        case '=':
            return Shape::NoShape;
        default:
            return line.find('=', first) != std::string_view::npos ? Shape::Entry : Shape::NoShape;
    }
}

bool opensSection(std::string_view line) {
    const auto first = line.find_first_not_of(" \t");
    return first != std::string_view::npos && line[first] == '[';
}

std::vector<DecodedLine> decodedLines(std::string_view bytes, bool& byteOrderMark) {
    if (bytes.starts_with(kUtf8Mark)) {
        byteOrderMark = true;
        return eightBitLines(bytes.substr(kUtf8Mark.size()));
    }
    if (bytes.starts_with(kUtf16LeMark) || bytes.starts_with(kUtf16BeMark)) {
        // Written back as UTF-8 with its mark, which Windows editors also read.
        byteOrderMark = true;
        return utf16Lines(bytes.substr(2), bytes.starts_with(kUtf16BeMark));
    }
    return eightBitLines(bytes);
}

}  // namespace

IniLines readIniLines(std::string_view fileBytes) {
    IniLines read;
    const std::vector<DecodedLine> decoded = decodedLines(fileBytes, read.byteOrderMark);
    read.crlf = !decoded.empty() && decoded.front().text.ends_with("\r\n");
    read.lines.reserve(decoded.size());
    bool sectionLost = false;
    for (const DecodedLine& line : decoded) {
        const std::string_view text = withoutLineEnd(line.text);
        const Shape shape = shapeOf(text);
        bool damaged = !line.decoded || holdsControlCharacter(text) || shape == Shape::NoShape;
        if (opensSection(text)) {
            sectionLost = damaged;
        } else if (shape == Shape::Entry) {
            damaged = damaged || sectionLost;
        }
        read.lines.push_back({std::string(text), damaged});
    }
    return read;
}

std::string asLineText(std::string_view text) {
    const std::string utf8 = isValidUtf8(text) ? std::string(text) : utf8FromWindows1252(text);
    std::string line;
    line.reserve(utf8.size());
    for (size_t at = 0; at < utf8.size(); ++at) {
        const size_t control = controlLengthAt(utf8, at);
        if (control == 0) {
            line += utf8[at];
        } else {
            line += ' ';
            at += control - 1;
        }
    }
    return line;
}

}  // namespace brevanto
