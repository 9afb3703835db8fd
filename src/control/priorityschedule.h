// The owner's rules for the output source priority, carried out through the
// control's checked path like any other change:
//
// - by the time of day: one priority from a time to another (across
//   midnight too, "SBU from 18:00 to 07:00"), another outside it;
// - by the battery's voltage, with hysteresis: one priority once the
//   battery reaches the upper voltage, another once it falls to the lower,
//   and no switch while it is in between.
//
// The battery rule's lower state protects the battery and wins over the
// time rule; its upper state only decides where there is no time rule.
//
// A rule asks once each time what it wants changes, and only when the unit
// holds something else: a change made at the unit's panel stands until the
// rule next switches, a refused change is not asked again and again, and
// the control's day limit caps everything.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "acquisition/acquisition.h"
#include "control/invertercontrol.h"
#include "store/tdati.h"

namespace brevanto {

struct TimeRule {
    int fromMinute = 0;  // of the day
    int toMinute = 0;
    int inside = 0;  // output priority codes as the ratings reply has them
    int outside = 0;
    bool operator==(const TimeRule&) const = default;
};

struct VoltageRule {
    int aboveDeciVolts = 0;
    int belowDeciVolts = 0;
    int abovePriority = 0;
    int belowPriority = 0;
    bool operator==(const VoltageRule&) const = default;
};

struct ScheduleSettings {
    std::optional<TimeRule> byTime;
    std::optional<VoltageRule> byVoltage;
    // Each rule that is on but cannot be used, and why.
    std::vector<std::string> problems;
    bool operator==(const ScheduleSettings&) const = default;
};

ScheduleSettings scheduleSettings(const TDati& settings);

class PrioritySchedule {
public:
    PrioritySchedule(const Services& services, InverterControl& control,
                     const InverterKnowledge& knowledge);

    // Journals each rule that cannot be used, once for each new setting.
    void configure(const ScheduleSettings& settings);
    // Main thread, after each reading: the battery's voltage as read, and
    // the time from the clock.
    void takeReading(std::optional<double> batteryVolts);
    // takeReading() with each of its readings.
    void follow(Acquisition& acquisition);
    // What the rules want now; nothing when no rule is on.
    std::optional<int> wanted() const;

private:
    enum class BatteryState { Unknown, High, Low };

    const Services& m_services;
    InverterControl& m_control;
    const InverterKnowledge& m_knowledge;
    ScheduleSettings m_settings;
    BatteryState m_battery = BatteryState::Unknown;
    std::optional<int> m_lastAsked;
    Subscription m_readings;
};

}  // namespace brevanto
