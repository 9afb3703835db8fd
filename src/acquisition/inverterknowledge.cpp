/*
 * Keeps the unit's facts on the main thread and journals their changes. Each take method compares
 * the answer with what is held, stores it, and notifies listeners only when something differed.
 * Warnings pass first through settledProblems, which holds back pv_loss and line_fail until their
 * new state has lasted kSteadyFor, and then through tellProblemChanges, which writes one end line
 * or one start line for each difference. A setting change is journaled by key against the previous
 * read, except for the key the caller journals itself.
 */
#include "acquisition/inverterknowledge.h"

#include <algorithm>

namespace brevanto {

namespace {

// The same two keys are named in the loop of settledProblems; the two lists must stay in step.
bool flickers(const std::string& key) {
    return key == "pv_loss" || key == "line_fail";
}

// Compares whole problems, so one that keeps its key but changes kind or name counts as ended and
// begun.
bool holds(const std::vector<InverterProblem>& problems, const InverterProblem& problem) {
    return std::find(problems.begin(), problems.end(), problem) != problems.end();
}

const char* noun(ProblemKind kind) {
    return kind == ProblemKind::Fault ? "fault" : "warning";
}

}  // namespace

// Reads the settled list, so a fault under a flickering key counts only once it has been told.
bool InverterFacts::hasFault() const {
    return std::any_of(active.begin(), active.end(),
                       [](const InverterProblem& p) { return p.kind == ProblemKind::Fault; });
}

std::vector<InverterSetting> InverterFacts::allSettings() const {
    // Ratings first, then flags; a key present in both appears twice.
    std::vector<InverterSetting> all = ratings;
    all.insert(all.end(), flags.begin(), flags.end());
    return all;
}

InverterKnowledge::InverterKnowledge(const Services& services) : m_services(services) {}

void InverterKnowledge::changed() {
    m_changes.notify();
}

// The word's problems, with the flickering ones as last told until their
// new state has held long enough.
std::vector<InverterProblem> InverterKnowledge::settledProblems(const WarningReport& report,
                                                                Time now) {
    // Problems that do not flicker pass straight through, with no delay.
    std::vector<InverterProblem> settled;
    for (const InverterProblem& problem : report.active) {
        if (!flickers(problem.key)) {
            settled.push_back(problem);
        }
    }
    for (const std::string key : {"pv_loss", "line_fail"}) {
        const auto active = std::find_if(report.active.begin(), report.active.end(),
                                         [&](const InverterProblem& p) { return p.key == key; });
        const bool on = active != report.active.end();
        // The first sighting of a key counts as held since now; after that the time resets only
        // when on or off flips. Example: pv_loss appears at 18:00:00 and is still on at the read
        // at 18:05:00, so now - since is 5 min and it is told as on.
        const auto [entry, first] = m_raw.try_emplace(key, Held{on, now});
        Held& held = entry->second;
        if (!first && held.on != on) {
            held = {on, now};
        }
        const auto told = m_told.find(key);
        const bool toldOn = told != m_told.end();
        // The told state follows the raw state only once that state has held for kSteadyFor; a
        // flip back within that span resets since, and nothing is told.
        if (on != toldOn && now - held.since >= kSteadyFor) {
            if (on) {
                m_told[key] = *active;
            } else {
                // toldOn is true on this path, so told points at a real entry.
                m_told.erase(told);
            }
        } else if (on && toldOn) {
            told->second = *active;  // its class may have changed meanwhile
        }
        if (m_told.contains(key)) {
            settled.push_back(m_told.at(key));
        }
    }
    // Sorting by bit puts the held-back problems where the word would put them, so an unchanged
    // list compares equal from one read to the next.
    std::sort(settled.begin(), settled.end(),
              [](const InverterProblem& a, const InverterProblem& b) { return a.bit < b.bit; });
    return settled;
}

// A problem whose class changed (a warning that became a fault when the
// unit's fault bit came on) ends as the one and begins as the other.
void InverterKnowledge::tellProblemChanges(const std::vector<InverterProblem>& before,
                                           const std::vector<InverterProblem>& after) {
    // All ends are written first and all starts after, so a problem whose kind changed journals
    // its end before its new beginning.
    EventSink& events = m_services.events;
    for (const InverterProblem& problem : before) {
        if (!holds(after, problem)) {
            events.WriteEvent(
                EventKind::InverterProblemEnded, EventLevel::Information,
                std::string("Inverter ") + noun(problem.kind) + " ended: " + problem.name + ".");
        }
    }
    for (const InverterProblem& problem : after) {
        if (!holds(before, problem)) {
            const bool fault = problem.kind == ProblemKind::Fault;
            events.WriteEvent(fault ? EventKind::InverterFault : EventKind::InverterWarning,
                              fault ? EventLevel::Error : EventLevel::Warning,
                              std::string(fault ? "Inverter fault: " : "Inverter warning: ") +
                                  problem.name + ".");
        }
    }
}

void InverterKnowledge::takeWarnings(const WarningReport& report) {
    std::vector<InverterProblem> settled = settledProblems(report, m_services.clock.monotonicNow());
    // Must run before m_facts.active is replaced, because it compares against the old list.
    tellProblemChanges(m_facts.active, settled);
    // Listeners are told when the raw word changed as well, even if the settled list, and so the
    // journal, stayed the same.
    const bool same = m_facts.warnings == report && m_facts.active == settled;
    m_facts.warnings = report;
    m_facts.active = std::move(settled);
    if (!same) {
        changed();
    }
}

// The first read tells nothing: only a change between two reads is news.
void InverterKnowledge::tellSettingChanges(const std::vector<InverterSetting>& before,
                                           const std::vector<InverterSetting>& after,
                                           std::string_view announcedKey) {
    for (const InverterSetting& now : after) {
        if (now.key == announcedKey) {
            continue;
        }
        const auto was = std::find_if(before.begin(), before.end(),
                                      [&](const InverterSetting& s) { return s.key == now.key; });
        // A key that the previous read lacked writes nothing, and neither does the first read,
        // whose previous list is empty.
        if (was != before.end() && was->value != now.value) {
            m_services.events.WriteEvent(EventKind::InverterSetting, EventLevel::Warning,
                                         "Inverter setting changed: " + now.label + " " +
                                             was->value + " -> " + now.value + ".");
        }
    }
}

void InverterKnowledge::takeRatings(std::vector<InverterSetting> ratings,
                                    std::string_view announcedKey) {
    // Equal lists return before anything is journaled or notified; tellSettingChanges is given the
    // old list, so it runs before the store.
    if (ratings == m_facts.ratings) {
        return;
    }
    tellSettingChanges(m_facts.ratings, ratings, announcedKey);
    m_facts.ratings = std::move(ratings);
    changed();
}

void InverterKnowledge::takeFlags(std::vector<InverterSetting> flags,
                                  std::string_view announcedKey) {
    if (flags == m_facts.flags) {
        return;
    }
    tellSettingChanges(m_facts.flags, flags, announcedKey);
    m_facts.flags = std::move(flags);
    changed();
}

// The firmware, model and protocol are stored like any other text; an empty answer replaces a
// known value and notifies.
void InverterKnowledge::takeFirmware(std::string firmware) {
    if (firmware != m_facts.firmware) {
        m_facts.firmware = std::move(firmware);
        changed();
    }
}

void InverterKnowledge::takeFirmware2(std::string firmware) {
    if (firmware != m_facts.firmware2) {
        m_facts.firmware2 = std::move(firmware);
        changed();
    }
}

void InverterKnowledge::takeModel(std::string model) {
    if (model != m_facts.model) {
        m_facts.model = std::move(model);
        changed();
    }
}

void InverterKnowledge::takeProtocol(std::string protocol) {
    if (protocol != m_facts.protocol) {
        m_facts.protocol = std::move(protocol);
        changed();
    }
}

// Only an answer of nothing clears a second string that was known.
void InverterKnowledge::takeSecondPv(std::optional<SecondPvString> string) {
    if (string != m_facts.secondPv) {
        m_facts.secondPv = string;
        changed();
    }
}

void InverterKnowledge::takeCounters(InverterCounters counters) {
    // Compared as a whole: one counter going from none to a value, or the other way, counts as a
    // change.
    if (counters != m_facts.counters) {
        m_facts.counters = counters;
        changed();
    }
}

void InverterKnowledge::takeChargingCurrents(std::vector<int> currents) {
    if (currents != m_facts.chargingCurrents) {
        m_facts.chargingCurrents = std::move(currents);
        changed();
    }
}

void InverterKnowledge::takeUtilityChargingCurrents(std::vector<int> currents) {
    if (currents != m_facts.utilityChargingCurrents) {
        m_facts.utilityChargingCurrents = std::move(currents);
        changed();
    }
}

}  // namespace brevanto
