/*
 * Keeps one month's energy log file. Name reads the file once, keeps its whole lines in m_kept and
 * sets a torn tail aside. Load fills the table from the file and restores today's counters. Write
 * and checkpoint both replace the whole file with m_kept plus one new line: Write does it at once
 * and appends the line to m_kept, while checkpoint hands it to the background writer and keeps
 * nothing. Each of them except checkpoint drains the writer first, so a read sees the last queued
 * checkpoint and a direct write is never overtaken by one. Name must run first: with an empty path
 * nothing is read or written.
 */
#include "store/energylog.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/atomicfile.h"
#include "platform/numberformat.h"
#include "store/filebytes.h"
#include "store/logtree.h"
#include "store/tornrecord.h"

namespace brevanto {
namespace {

constexpr const char* kReadFailure = "Error reading Energy log file.";
constexpr const char* kWriteFailure = "Error writing Energy Log.";
// A month is a few dozen lines, a few more for every restart; a file many
// times larger is not one of ours.
constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;

// Splits on every comma, so "a,,b" gives three cells with an empty middle one, and an empty line
// gives one empty cell; the result is never empty.
std::vector<std::string_view> cellsOf(std::string_view line) {
    std::vector<std::string_view> cells;
    for (;;) {
        const std::size_t comma = line.find(',');
        cells.push_back(line.substr(0, comma));
        if (comma == std::string_view::npos) {
            return cells;
        }
        line.remove_prefix(comma + 1);
    }
}

// The date and the day's counters of a line, when they read.
std::optional<std::pair<LocalDate, DayEnergy>> readLine(std::string_view line,
                                                        const DateTimeFormat& format) {
    const std::vector<std::string_view> cells = cellsOf(line);
    // The first four cells are the date and the three day counters; the two totals after them are
    // not read here.
    if (cells.size() < 4) {
        return std::nullopt;
    }
    const std::optional<LocalDate> date = format.parseDate(cells[0]);
    const std::optional<double> solar = parseNumber(cells[1]);
    const std::optional<double> lineApp = parseNumber(cells[2]);
    const std::optional<double> lineAct = parseNumber(cells[3]);
    if (!date || !solar || !lineApp || !lineAct) {
        return std::nullopt;
    }
    return std::pair{*date, DayEnergy{*solar, *lineApp, *lineAct}};
}

// A line every write makes: the date and five numbers.
bool isWholeLine(std::string_view line, const DateTimeFormat& format) {
    const std::vector<std::string_view> cells = cellsOf(line);
    // A write always gives exactly six cells, so a line cut inside its fifth cell has five and is
    // not whole.
    return cells.size() == EnergyLog::kColumns && readLine(line, format) && parseNumber(cells[4]) &&
           parseNumber(cells[5]);
}

struct Records {
    std::string lines;      // whole lines, each with its line end
    std::string_view torn;  // what a power cut left after them
};

// The file's lines up to its last line end, and after it a whole line that
// only lacks its end (it gets one); a line torn between its CR and its LF
// gets its LF back.
Records recordsOf(std::string_view text, const DateTimeFormat& format) {
    const LastLine last = splitLastLine(text);
    Records records{std::string(last.lines), {}};
    if (records.lines.ends_with('\r')) {
        records.lines += '\n';
    }
    if (!last.rest.empty()) {
        if (isWholeLine(last.rest, format)) {
            // The line gets CR LF so that a line added to m_kept later starts on its own line.
            records.lines.append(last.rest).append("\r\n");
        } else {
            // A view into `text`: it must be used while those bytes live, as Name does by calling
            // keepTornAside before `file` goes.
            records.torn = last.rest;
        }
    }
    return records;
}

std::vector<std::string_view> nonEmptyLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        // CR and LF are found one at a time, so CR LF leaves an empty piece between them, which
        // `end > 0` skips along with blank lines. With no end left, `end` is npos and the rest
        // becomes the last line.
        const std::size_t end = text.find_first_of("\r\n");
        if (end > 0) {
            lines.push_back(text.substr(0, end));
        }
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool replaceWith(const std::filesystem::path& path, std::string_view bytes) {
    // Holds only a view of `bytes`; it is used within this call, while the caller's string (even a
    // temporary `m_kept + text`) still lives.
    return replaceFileAtomically(path, [bytes](ByteSink& sink) { return sink.write(bytes); });
}

}  // namespace

EnergyLog::EnergyLog(const Services& services, BackgroundFileWriter& writer)
    : m_services(services),
      m_writer(writer),
      m_table(kColumns, "ListEnergy"),
      m_checkpoints(services.events) {}

std::string EnergyLog::Name(const LocalDate& today) {
    static constexpr LogTreeNames kTree{
        "LogEnergy", LogTreeDepth::Month,
        "Cannot create Directory for Energy log file. Current directory will be used."};
    // The file's content as this run's last checkpoint left it.
    m_writer.drain();
    const std::string month = monthYear(today);
    m_path = nameLogFile(m_services.root, kTree, today, "EnergyLog_" + month + ".csv",
                         "EmergencyNameEnergy" + month + ".csv", m_services.prompts);
    m_month = std::to_string(today.month);
    const FileBytes file = readSmallFile(m_services.root / m_path, kMaxFileBytes);
    // An unreadable file still gives m_kept whatever recordsOf makes of its bytes, but Write and
    // checkpoint will not touch it.
    m_unreadable = file.status == FileBytes::Status::Unreadable;
    Records records = recordsOf(file.bytes, m_services.format);
    if (!records.torn.empty()) {
        keepTornAside(m_services.root, m_path, records.torn, today, m_services.events);
    }
    // Replaced, not appended: final lines written under an earlier name are not carried into this
    // file.
    m_kept = std::move(records.lines);
    return m_month;
}

EnergyLog::Loaded EnergyLog::Load(const LocalDate& today) {
    if (m_path.empty()) {
        return {};
    }
    m_writer.drain();
    const FileBytes file = readSmallFile(m_services.root / m_path, kMaxFileBytes);
    if (file.status == FileBytes::Status::Missing) {
        return {};
    }
    if (file.status == FileBytes::Status::Unreadable) {
        return readFailed();
    }
    // Goes through recordsOf, like Name, so a torn last line never becomes a row.
    const std::string lines = recordsOf(file.bytes, m_services.format).lines;
    DayTable& rows = m_table.rows();
    rows.clear();
    for (const std::string_view line : nonEmptyLines(lines)) {
        rows.addLine(line);
    }
    m_table.setTitles({"Date", "Sol. Energy", "Line. Energy (app)", "Line Energy (act)",
                       "Total Solar Energy", "Total Line Energy"});
    m_table.setCaption(caption());
    // One more than the rows, for the grid's empty last row.
    m_table.setCount(rows.rowCount() + 1);
    return restoreToday(today);
}

// The last line is the day's when the program ran to today; a clock that
// went back puts a later day's line after today's, so the last line dated
// today counts, wherever it is.
EnergyLog::Loaded EnergyLog::restoreToday(const LocalDate& today) {
    const DayTable& rows = m_table.rows();
    if (rows.rowCount() == 0) {
        return {true, {}};
    }
    const std::size_t last = rows.rowCount() - 1;
    // Only the last row's date must read; an unreadable date further up just fails to match today
    // in the loop below.
    if (!m_services.format.parseDate(rows.cell(last, 0))) {
        return readFailed();
    }
    // Counts down from the last row to row 0 without wrapping the unsigned index. With rows dated
    // 5, 7, 5 and today the 5th, the third row is taken.
    for (std::size_t row = rows.rowCount(); row-- > 0;) {
        const std::optional<LocalDate> date = m_services.format.parseDate(rows.cell(row, 0));
        if (date != today) {
            continue;
        }
        // Today's line with an empty solar cell is a read with no counters, not a failure.
        if (rows.cell(row, 1).empty()) {
            return {true, {}};
        }
        const std::optional<double> solar = parseNumber(rows.cell(row, 1));
        const std::optional<double> lineApp = parseNumber(rows.cell(row, 2));
        const std::optional<double> lineAct = parseNumber(rows.cell(row, 3));
        if (!solar || !lineApp || !lineAct) {
            return readFailed();
        }
        m_durable = DatedEnergy{today, DayEnergy{*solar, *lineApp, *lineAct}};
        return {true, m_durable->day};
    }
    return {true, {}};
}

std::optional<DayEnergy> EnergyLog::counted(const LocalDate& day) const {
    std::optional<DayEnergy> found;
    for (const std::string_view line : nonEmptyLines(m_kept)) {
        // Later lines overwrite `found`, so a final line this run appended wins over an earlier
        // one for the same day.
        if (const auto read = readLine(line, m_services.format); read && read->first == day) {
            found = read->second;
        }
    }
    return found;
}

EnergyLog::Loaded EnergyLog::readFailed() {
    m_services.prompts.showWarning(kReadFailure);
    m_services.events.WriteEvent(kReadFailure);
    return {};
}

bool EnergyLog::Write(const EnergyLine& line) {
    // A checkpoint still queued would otherwise land after this write.
    m_writer.drain();
    const std::string text = formatLine(line);
    // With no path, or an unreadable file, no write is tried, yet the warning below still shows.
    const bool written =
        !m_path.empty() && !m_unreadable && replaceWith(m_services.root / m_path, m_kept + text);
    // m_kept now ends with this final line, so the next checkpoint is written after it and
    // replaces the old checkpoint line on the disk.
    m_kept += text;
    if (written) {
        onDisk(text);
    } else {
        m_services.prompts.showWarning(kWriteFailure);
    }
    return written;
}

void EnergyLog::checkpoint(const EnergyLine& line) {
    if (m_path.empty()) {
        return;
    }
    std::string text = formatLine(line);
    if (!m_checkpoints.isNew(text)) {
        return;
    }
    const std::string failure = "Cannot save " + m_path.generic_string() + ".";
    if (m_unreadable) {
        m_checkpoints.failed(failure);
        return;
    }
    // Built from m_kept as it is now. A later Write drains the writer before it rebuilds the file,
    // so this checkpoint cannot overwrite it.
    std::string bytes = m_kept + text;
    BackgroundFileWriter::Done done =
        m_checkpoints.handedOver(text, failure, [this, text] { onDisk(text); });
    m_writer.replace(m_services.root / m_path, std::move(bytes), std::move(done));
}

void EnergyLog::onDisk(std::string_view text) {
    // The counters are read back from the written text, so they hold only three decimals; a line
    // that does not read leaves m_durable as it was.
    if (const auto read = readLine(text, m_services.format)) {
        m_durable = DatedEnergy{read->first, read->second};
    }
}

void EnergyLog::empty() {
    m_table.empty();
    m_table.setCaption(caption());
}

std::string EnergyLog::caption() const {
    return "Month = " + m_month + " (updated at midnight)";
}

std::string EnergyLog::formatLine(const EnergyLine& line) const {
    std::string text = m_services.format.formatDate(line.date);
    for (const double value :
         {line.day.solar, line.day.lineApp, line.day.lineAct, line.totalSolar, line.totalLine}) {
        text += ',';
        // Three decimals each: the five values give a line like
        // "<date>,1.500,2.000,1.800,100.000,200.000" and then CR LF.
        text += formatFixed(value, 3);
    }
    text += "\r\n";
    return text;
}

}  // namespace brevanto
