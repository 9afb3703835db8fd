// What the reading thread asks the unit besides its readings, and when. The
// readings (QPIGS, QMOD) keep their own pace; these questions follow them in
// a slower lane: the warnings after every cycle and at least every 10 s, the
// second PV string with every cycle, the settings, the firmware, the
// model and the charging currents the unit offers at connect, every 10 minutes and at once when the
// unit says its configuration changed, and its energy counters every 10 minutes.
//
// A question the unit refuses or leaves unanswered twice in a row is not
// asked again until the next connect: many units know only some of these
// commands, and each unanswered one costs the line a full time-out. Only
// the time is given in; the plan keeps no clock of its own.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/localdatetime.h"

namespace brevanto {

enum class Inquiry {
    Warnings,       // QPIWS
    SecondPv,       // QPIGS2
    Ratings,        // QPIRI
    Flags,          // QFLAG
    Firmware,       // QVFW
    Firmware2,      // QVFW2
    Model,          // QMN
    PvEnergyTotal,  // QET
    PvEnergyDay,    // QEDyyyymmdd
    LoadEnergyTotal,
    LoadEnergyDay,
    ChargingCurrents,         // QMCHGCR: the values a charging current may take
    UtilityChargingCurrents,  // QMUCHGCR
};

inline constexpr std::size_t kInquiryCount = 13;

// The command as it goes out; the day's counters name the day.
std::string inquiryCommand(Inquiry inquiry, const LocalDate& today);

// How a question ended, as far as the plan cares.
enum class InquiryResult {
    Answered,
    Unanswered,  // refused, or nothing came
    Garbled,     // the line spoiled it: asked again as if never asked
};

class InquiryPlan {
public:
    using Time = std::chrono::steady_clock::time_point;

    static constexpr std::chrono::seconds kWarningsAtLeastEvery{10};
    static constexpr std::chrono::minutes kSettingsEvery{10};
    static constexpr std::chrono::minutes kCountersEvery{10};
    static constexpr int kUnansweredToGiveUp = 2;

    // A new connect: everything is due, and every question is asked again.
    void restart();
    // What to ask now, in this order. `afterCycle` says a measurement cycle
    // just finished; between cycles only the warnings may be due.
    // `configurationChanged` is the unit's own flag in its main values.
    std::vector<Inquiry> due(Time now, bool afterCycle, bool configurationChanged);
    // True when this result made the plan give the question up: the caller
    // says so once.
    bool record(Inquiry inquiry, InquiryResult result, Time now);
    bool givenUp(Inquiry inquiry) const { return entry(inquiry).givenUp; }

private:
    struct Entry {
        bool asked = false;  // since the connect
        Time askedAt{};
        int unanswered = 0;
        bool givenUp = false;
    };
    Entry& entry(Inquiry inquiry) { return m_entries[static_cast<std::size_t>(inquiry)]; }
    const Entry& entry(Inquiry inquiry) const {
        return m_entries[static_cast<std::size_t>(inquiry)];
    }
    bool olderThan(Inquiry inquiry, Time now, std::chrono::steady_clock::duration age) const;

    std::array<Entry, kInquiryCount> m_entries{};
    // The flag stays up on some units until the settings are read, on others
    // for good: only its rise asks at once.
    bool m_configurationChangedBefore = false;
};

}  // namespace brevanto
