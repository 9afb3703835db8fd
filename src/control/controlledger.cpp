/*
 * Keeps the control's ledger in a small line-based text file. load reads the day's write count,
 * the held commands and the numbering they were held under; save writes all three back through an
 * atomic replace; countWrite restarts the count when the day changes.
 */
#include "control/controlledger.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/atomicfile.h"

namespace brevanto {
namespace {

std::optional<LocalDate> parsedDate(const std::string& text) {
    LocalDate day;
    char end = 0;
    // The trailing %c must match nothing: a character after the day makes sscanf return 4, so
    // "2026-12-14x" is refused.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &day.year, &day.month, &day.day, &end) != 3 ||
        !isValidDate(day)) {
        return std::nullopt;
    }
    return day;
}

}  // namespace

ControlLedger::ControlLedger(std::filesystem::path file) : m_file(std::move(file)) {}

// Lines: "writes 2026-12-14 3", "held POP02", "numbering standard".
void ControlLedger::load() {
    std::ifstream in(m_file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string what;
        words >> what;
        if (what == "writes") {
            std::string date;
            int count = -1;
            words >> date >> count;
            // The count stays -1 when the number is missing, so a line with a date but no count
            // changes nothing.
            if (auto day = parsedDate(date); day && count >= 0) {
                m_day = *day;
                m_writes = count;
            }
        } else if (what == "held") {
            std::string command;
            if (words >> command) {
                m_held.insert(command);
            }
        } else if (what == "numbering") {
            words >> m_heldUnder;
        }
    }
}

bool ControlLedger::save() const {
    std::string text = "writes " + isoDate(m_day) + " " + std::to_string(m_writes) + "\n";
    if (!m_heldUnder.empty()) {
        text += "numbering " + m_heldUnder + "\n";
    }
    for (const std::string& command : m_held) {
        text += "held " + command + "\n";
    }
    return replaceFileAtomically(m_file, [&](ByteSink& sink) { return sink.write(text); });
}

void ControlLedger::countWrite(const LocalDate& day) {
    // A new day drops the old count before this write is counted, so the day's first write leaves
    // 1.
    if (day != m_day) {
        m_day = day;
        m_writes = 0;
    }
    ++m_writes;
}

}  // namespace brevanto
