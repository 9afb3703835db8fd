// The unit's facts as the main thread keeps them, and the journal's lines
// about their changes: each warning or fault that comes on or goes off, and
// each setting that differs from the one read before (so a change made at
// the unit's own panel is noticed). Whoever shows the facts listens here.
//
// Two warnings come and go with the day and the grid: PV loss (every night
// on some units) and line fail (already told by the line-fault lines). They
// are told only once they have held for five minutes, each way, so a dusk
// or a flickering grid is one line and not a hundred.
#pragma once

#include <chrono>
#include <map>
#include <string>

#include "acquisition/inverterfacts.h"
#include "platform/listeners.h"
#include "platform/services.h"

namespace brevanto {

class InverterKnowledge {
public:
    static constexpr std::chrono::minutes kSteadyFor{5};

    explicit InverterKnowledge(const Services& services);

    const InverterFacts& facts() const { return m_facts; }

    // Main thread, each with what one answer said.
    void takeWarnings(const WarningReport& report);
    // `announcedKey`: a setting whose change the control journals itself.
    void takeRatings(std::vector<InverterSetting> ratings, std::string_view announcedKey = {});
    void takeFlags(std::vector<InverterSetting> flags, std::string_view announcedKey = {});
    void takeFirmware(std::string firmware);
    void takeFirmware2(std::string firmware);
    void takeModel(std::string model);
    void takeProtocol(std::string protocol);
    void takeSecondPv(std::optional<SecondPvString> string);
    void takeCounters(InverterCounters counters);
    void takeChargingCurrents(std::vector<int> currents);
    void takeUtilityChargingCurrents(std::vector<int> currents);

    // Told on the main thread after every change of the facts.
    [[nodiscard]] Subscription addChangeListener(std::function<void()> listener) const {
        return m_changes.add(std::move(listener));
    }

private:
    using Time = std::chrono::steady_clock::time_point;
    struct Held {
        bool on = false;  // as the word says now
        Time since{};     // since when
    };

    std::vector<InverterProblem> settledProblems(const WarningReport& report, Time now);
    void tellProblemChanges(const std::vector<InverterProblem>& before,
                            const std::vector<InverterProblem>& after);
    void tellSettingChanges(const std::vector<InverterSetting>& before,
                            const std::vector<InverterSetting>& after,
                            std::string_view announcedKey);
    void changed();

    const Services& m_services;
    InverterFacts m_facts;
    // The flickering warnings, by key: what the word says, and what was told.
    std::map<std::string, Held> m_raw;
    std::map<std::string, InverterProblem> m_told;
    mutable Listeners<> m_changes;
};

}  // namespace brevanto
