// What the control must remember across restarts: how many setting
// commands went to the unit today (the day's limit must not reset with a
// restart), and the priority codes held back because the unit read one
// back as another priority. Kept in one small file, replaced whole.
#pragma once

#include <filesystem>
#include <set>
#include <string>

#include "platform/localdatetime.h"

namespace brevanto {

class ControlLedger {
public:
    explicit ControlLedger(std::filesystem::path file);

    // A missing file is a fresh start; a damaged line is skipped.
    void load();
    // False when the file could not be written; the counts stay in memory.
    bool save() const;

    int writesOn(const LocalDate& day) const { return day == m_day ? m_writes : 0; }
    void countWrite(const LocalDate& day);
    // A counted command that never went out.
    void uncountWrite(const LocalDate& day) {
        if (day == m_day && m_writes > 0) {
            --m_writes;
        }
    }

    // Holds are by command text ("POP02").
    bool held(const std::string& command) const { return m_held.contains(command); }
    void hold(const std::string& command) { m_held.insert(command); }
    const std::set<std::string>& holds() const { return m_held; }
    // The numbering the holds were made under; a confirmed other one, or a
    // confirmation of the same, releases them.
    const std::string& heldUnder() const { return m_heldUnder; }
    void setHeldUnder(std::string numbering) { m_heldUnder = std::move(numbering); }
    void releaseHolds() { m_held.clear(); }

    const std::filesystem::path& file() const { return m_file; }

private:
    std::filesystem::path m_file;
    LocalDate m_day{};
    int m_writes = 0;
    std::set<std::string> m_held;
    std::string m_heldUnder;
};

}  // namespace brevanto
