#include "store/inidocument.h"

#include <algorithm>

#include <SimpleIni.h>

#include "store/inilines.h"

namespace brevanto {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

enum class LineKind { Blank, Comment, Other };

LineKind kindOf(std::string_view line) {
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return LineKind::Blank;
    }
    return line[first] == ';' || line[first] == '#' ? LineKind::Comment : LineKind::Other;
}

std::string joinLines(const std::vector<std::string_view>& lines, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to; ++i) {
        out += lines[i];
        out += '\n';
    }
    return out;
}

// Comment lines with the blank lines that only pad them taken off.
std::string commentBlock(const std::vector<std::string_view>& lines, size_t from, size_t to) {
    while (from < to && kindOf(lines[from]) == LineKind::Blank) {
        ++from;
    }
    while (to > from && kindOf(lines[to - 1]) == LineKind::Blank) {
        --to;
    }
    return joinLines(lines, from, to);
}

// At most one blank line in a row. In one pass, since a file of many
// sections has as many runs: a line feed is kept unless the two kept before
// it are line feeds too.
void collapseBlankRuns(std::string& text) {
    std::size_t kept = 0;
    for (const char c : text) {
        if (c == '\n' && kept >= 2 && text[kept - 1] == '\n' && text[kept - 2] == '\n') {
            continue;
        }
        text[kept++] = c;
    }
    text.resize(kept);
}

}  // namespace

struct IniDocument::State {
    // Multi-key, so that a key given twice is read the first time as Windows
    // reads it, and replaced as a whole when written.
    CSimpleIniA ini{true, true, false};
    bool crlf = false;
    bool byteOrderMark = false;
    std::vector<int> damagedLines;
    // SimpleIni drops comments that follow the last entry, and keeps only the
    // first block of a file that holds nothing but comments: those are kept here.
    std::string leadingComments;
    std::string trailingComments;

    State() { ini.SetSpaces(false); }

    void load(std::string_view bytes);
    // The lines that read, with the numbers of those that do not noted.
    std::vector<std::string_view> undamagedLines(const IniLines& read);
};

std::vector<std::string_view> IniDocument::State::undamagedLines(const IniLines& read) {
    std::vector<std::string_view> lines;
    lines.reserve(read.lines.size());
    for (size_t i = 0; i < read.lines.size(); ++i) {
        if (read.lines[i].damaged) {
            damagedLines.push_back(static_cast<int>(i + 1));
        } else {
            lines.push_back(read.lines[i].text);
        }
    }
    return lines;
}

void IniDocument::State::load(std::string_view bytes) {
    const IniLines read = readIniLines(bytes);
    crlf = read.crlf;
    byteOrderMark = read.byteOrderMark;
    const std::vector<std::string_view> lines = undamagedLines(read);
    size_t entriesEnd = lines.size();
    while (entriesEnd > 0 && kindOf(lines[entriesEnd - 1]) != LineKind::Other) {
        --entriesEnd;
    }
    if (entriesEnd == 0) {
        leadingComments = commentBlock(lines, 0, lines.size());
        return;
    }
    trailingComments = commentBlock(lines, entriesEnd, lines.size());
    const std::string entries = joinLines(lines, 0, entriesEnd);
    ini.LoadData(entries.data(), entries.size());
}

IniDocument::IniDocument() : m_state(std::make_unique<State>()) {}

IniDocument::IniDocument(std::string_view fileBytes) : IniDocument() {
    m_state->load(fileBytes);
}

IniDocument::~IniDocument() = default;

const std::vector<int>& IniDocument::damagedLines() const {
    return m_state->damagedLines;
}

IniDocument::IniDocument(IniDocument&&) noexcept = default;
IniDocument& IniDocument::operator=(IniDocument&&) noexcept = default;

std::optional<std::string> IniDocument::value(std::string_view section,
                                              std::string_view key) const {
    const char* found =
        m_state->ini.GetValue(std::string(section).c_str(), std::string(key).c_str());
    if (found == nullptr) {
        return std::nullopt;
    }
    return std::string(found);
}

void IniDocument::setValue(std::string_view section, std::string_view key, std::string_view value) {
    m_state->ini.SetValue(std::string(section).c_str(), std::string(key).c_str(),
                          asLineText(value).c_str(), nullptr, true);
}

std::vector<std::pair<std::string, std::string>> IniDocument::entries(
    std::string_view section) const {
    using Entry = CSimpleIniA::Entry;
    std::vector<std::pair<Entry, std::string>> ordered;
    if (const auto* keys = m_state->ini.GetSection(std::string(section).c_str())) {
        for (const auto& [key, value] : *keys) {
            ordered.emplace_back(key, value);
        }
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first.nOrder < b.first.nOrder; });
    std::vector<std::pair<std::string, std::string>> out;
    out.reserve(ordered.size());
    for (const auto& [key, value] : ordered) {
        out.emplace_back(key.pItem, value);
    }
    return out;
}

std::string IniDocument::text() const {
    std::string body;
    m_state->ini.Save(body, false);
    collapseBlankRuns(body);
    std::string text = m_state->byteOrderMark ? std::string(kUtf8Mark) : std::string();
    if (!m_state->leadingComments.empty()) {
        text += m_state->leadingComments;
        text += body.empty() ? "" : "\n";
    }
    text += body;
    if (!m_state->trailingComments.empty()) {
        text += text.empty() || text.ends_with("\n\n") ? "" : "\n";
        text += m_state->trailingComments;
    }
    if (!m_state->crlf) {
        return text;
    }
    std::string crlf;
    crlf.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n') {
            crlf += '\r';
        }
        crlf += c;
    }
    return crlf;
}

}  // namespace brevanto
