#include "store/daylog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/atomicfile.h"
#include "platform/numberformat.h"
#include "store/filebytes.h"
#include "store/tornrecord.h"

namespace brevanto {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
// Rows go to the file in chunks of this size rather than one write each.
constexpr std::size_t kWriteChunk = 1024 * 1024;

// Lines end in CR LF or LF; empty ones are skipped.
void addLines(DayTable& rows, std::string_view text) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            return;
        }
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (!line.empty()) {
            rows.addLine(line);
        }
        start = end + 1;
    }
}

bool writeRows(const DayTable& rows, ByteSink& sink) {
    std::string chunk;
    chunk.reserve(kWriteChunk + 1024);
    for (std::size_t row = 0; row < rows.rowCount(); ++row) {
        chunk += rows.line(row);
        chunk += kLineEnd;
        if (chunk.size() >= kWriteChunk) {
            if (!sink.write(chunk)) {
                return false;
            }
            chunk.clear();
        }
    }
    return chunk.empty() || sink.write(chunk);
}

// A row every sample writes has every column, and its last cell is a
// reading, or "---" before the first: a line cut short has fewer cells, or
// ends in a part of a number.
bool isWholeRow(std::string_view line, int columns) {
    const auto cells = static_cast<int>(std::count(line.begin(), line.end(), ',')) + 1;
    const std::size_t lastComma = line.find_last_of(',');
    const std::string_view last =
        lastComma == std::string_view::npos ? line : line.substr(lastComma + 1);
    return cells == columns && (parseNumber(last).has_value() || last == "---");
}

}  // namespace

const DayLogKind& basicLogKind() {
    static const DayLogKind kind{
        16,
        {"LogVariables", LogTreeDepth::Day,
         "Cannot create Directory for Variables log file. Current directory will be used."},
        "BasicLog_",
        "EmergencyNameVariables",
        "VariablesList",
        "Error reading Variables Log."};
    return kind;
}

const DayLogKind& computedLogKind() {
    static const DayLogKind kind{
        7,
        {"LogComputed", LogTreeDepth::Day,
         "Cannot create Directory for Computed Variables log file. Current directory will be "
         "used."},
        "ComputedLog_",
        "EmergencyComputedNameVariables",
        "ComputedList"};
    return kind;
}

DayLog::DayLog(const DayLogKind& kind, const Services& services)
    : m_kind(kind),
      m_services(services),
      m_table(kind.columns, kind.designCaption),
      m_ownAppender(std::make_unique<RowAppender>(services.events, services.root)),
      m_appender(*m_ownAppender) {}

DayLog::DayLog(const DayLogKind& kind, const Services& services, RowAppender& appender)
    : m_kind(kind),
      m_services(services),
      m_table(kind.columns, kind.designCaption),
      m_appender(appender) {}

void DayLog::Name(const LocalDate& today) {
    const std::string date = dayMonthYear(today);
    m_path = nameLogFile(m_services.root, m_kind.tree, today, m_kind.filePrefix + date + ".csv",
                         m_kind.fallbackPrefix + date + ".csv", m_services.prompts);
    m_unreadable = false;
}

void DayLog::setHeader(std::span<const std::string> valueTitles) {
    std::vector<std::string> titles;
    titles.reserve(valueTitles.size() + 1);
    titles.emplace_back("date");
    titles.insert(titles.end(), valueTitles.begin(), valueTitles.end());
    m_table.setTitles(std::move(titles));
}

void DayLog::addRow(std::string_view time, std::string_view date,
                    std::span<const std::string> values, RowFile file) {
    // Every column gets a cell, so each line has the full count of fields.
    std::vector<std::string_view> cells(static_cast<std::size_t>(std::max(m_kind.columns, 1)));
    cells[0] = time;
    for (std::size_t i = 0; i < values.size() && i + 1 < cells.size(); ++i) {
        cells[i + 1] = values[i];
    }
    std::string caption = "Day = ";
    caption += date;
    m_table.addRow(cells, caption, m_table.rows().rowCount() + 1);
    if (file == RowFile::Append && !m_path.empty()) {
        const DayTable& rows = m_table.rows();
        m_appender.append(m_path, std::string(rows.line(rows.rowCount() - 1)));
    }
}

bool DayLog::Write() {
    if (m_path.empty() || m_unreadable) {
        return false;
    }
    const DayTable& rows = m_table.rows();
    const bool written = replaceFileAtomically(
        m_services.root / m_path, [&rows](ByteSink& sink) { return writeRows(rows, sink); });
    if (written) {
        m_appender.replaced(m_path);
    }
    return written;
}

bool DayLog::Load(std::span<const std::string> valueTitles) {
    m_table.empty();
    if (m_path.empty()) {
        return false;
    }
    // Only a regular file within the bound counts: a FIFO or a directory in
    // the file's place cannot hang Load.
    FileBytes file = readSmallFile(m_services.root / m_path, kMaxFileBytes);
    if (file.status == FileBytes::Status::Missing) {
        return false;
    }
    if (file.status == FileBytes::Status::Unreadable) {
        // Its rows are still in it: a write from this table would lose them.
        m_unreadable = true;
        if (m_kind.readFailure != nullptr) {
            m_services.prompts.showWarning(m_kind.readFailure);
        }
        return false;
    }
    const LastLine last = splitLastLine(file.bytes);
    addLines(m_table.rows(), last.lines);
    if (!last.rest.empty()) {
        if (isWholeRow(last.rest, m_kind.columns)) {
            m_table.rows().addLine(last.rest);
        } else {
            keepTornAside(m_services.root, m_path, last.rest, m_services.clock.now().date,
                          m_services.events);
        }
    }
    const bool rewrite = file.bytes.size() != last.lines.size();
    file = {};
    if (rewrite) {
        // The line gets its end, or the torn bytes go: otherwise the next
        // appended row would glue onto them.
        Write();
    }
    setHeader(valueTitles);
    m_table.setCount(m_table.rows().rowCount() + 1);
    return true;
}

}  // namespace brevanto
