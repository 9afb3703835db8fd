/*
 * Turns the owner's time-of-day and battery-voltage rules into a wanted output source priority and
 * asks the control to set it. scheduleSettings parses the stored texts into rules, plus a list of
 * problems for each rule that is on but unusable. configure journals those problems and forgets
 * the last request whenever the rules differ. takeReading, wired by follow to each reading,
 * updates the battery's hysteresis state, asks wanted() for a priority, and requests it only when
 * that is new, control is on and the unit's ratings are known. The time of day comes from the
 * services clock at each reading.
 */
#include "control/priorityschedule.h"

#include <cmath>
#include <cstdio>

#include "acquisition/replytext.h"

namespace brevanto {
namespace {

// The trailing %c must stay unmatched, since sscanf returns 2 only when nothing follows the
// minutes. "07:30" gives 450, "07:30x" is refused, and "7:3" passes as 07:03; 24:00 fails the hour
// range.
std::optional<int> minuteOfDay(const std::string& text) {
    int hour = -1;
    int minute = -1;
    char end = 0;
    if (std::sscanf(text.c_str(), "%2d:%2d%c", &hour, &minute, &end) != 2 || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59) {
        return std::nullopt;
    }
    return hour * 60 + minute;
}

// The words must equal a choice's words exactly, case and spaces included.
std::optional<int> outputPriorityNamed(const std::string& words) {
    for (const CodeChoice& choice : ratingCodeChoices("output_source_priority")) {
        if (choice.words == words) {
            return choice.code;
        }
    }
    return std::nullopt;
}

// Rounds to whole tenths: "52.0" gives 520 and "51.96" gives 520.
std::optional<int> deciVolts(const std::string& text) {
    const std::optional<double> volts = plainNumber(text);
    return volts ? std::optional(static_cast<int>(std::lround(*volts * 10))) : std::nullopt;
}

const char* kPriorityWords = "\"Utility first\", \"Solar first\" or \"SBU\"";

// Only the first problem found is reported, so bad times hide bad priority words.
std::optional<TimeRule> timeRule(const TDati& s, std::vector<std::string>& problems) {
    const auto from = minuteOfDay(s.controlTimeRuleFrom);
    const auto to = minuteOfDay(s.controlTimeRuleTo);
    const auto inside = outputPriorityNamed(s.controlTimeRuleInside);
    const auto outside = outputPriorityNamed(s.controlTimeRuleOutside);
    std::string problem;
    if (!from || !to) {
        problem = "TimeRuleFrom and TimeRuleTo must be times as HH:MM";
    } else if (*from == *to) {
        problem = "TimeRuleFrom and TimeRuleTo must differ";
    } else if (!inside || !outside) {
        problem = std::string("TimeRuleInside and TimeRuleOutside must each be ") + kPriorityWords;
    }
    if (!problem.empty()) {
        problems.push_back("The time rule is not used: " + problem + ".");
        return std::nullopt;
    }
    return TimeRule{*from, *to, *inside, *outside};
}

std::optional<VoltageRule> voltageRule(const TDati& s, std::vector<std::string>& problems) {
    const auto above = deciVolts(s.controlVoltageRuleAbove);
    const auto below = deciVolts(s.controlVoltageRuleBelow);
    const auto abovePriority = outputPriorityNamed(s.controlVoltageRuleAbovePriority);
    const auto belowPriority = outputPriorityNamed(s.controlVoltageRuleBelowPriority);
    std::string problem;
    if (!above || !below) {
        problem = "VoltageRuleAbove and VoltageRuleBelow must be voltages such as 52.0";
    } else if (*above <= *below) {
        // Without a gap the priority would flap with every reading.
        problem = "VoltageRuleAbove must be higher than VoltageRuleBelow";
    } else if (!abovePriority || !belowPriority) {
        problem =
            std::string("VoltageRuleAbovePriority and VoltageRuleBelowPriority must each be ") +
            kPriorityWords;
    }
    if (!problem.empty()) {
        problems.push_back("The battery voltage rule is not used: " + problem + ".");
        return std::nullopt;
    }
    return VoltageRule{*above, *below, *abovePriority, *belowPriority};
}

// With 18:00 to 07:00 (1080 to 420), 23:00 (1380) and 06:59 (419) are inside and 07:00 is not; the
// end minute is never inside. Equal ends never reach here, because timeRule refuses them.
bool inside(const TimeRule& rule, int minute) {
    if (rule.fromMinute < rule.toMinute) {
        return minute >= rule.fromMinute && minute < rule.toMinute;
    }
    return minute >= rule.fromMinute || minute < rule.toMinute;  // across midnight
}

// Nothing when the ratings are unread or the field is not a number; takeReading then waits.
std::optional<int> heldOutputPriority(const InverterFacts& facts) {
    for (const InverterSetting& setting : facts.ratings) {
        if (setting.key == "output_source_priority") {
            const auto code = plainNumber(setting.raw);
            return code ? std::optional(static_cast<int>(*code)) : std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace

// A rule that is off adds no problem. A rule that is on but unusable also stays empty, but leaves
// its reason in problems.
ScheduleSettings scheduleSettings(const TDati& settings) {
    ScheduleSettings schedule;
    if (settings.controlTimeRule) {
        schedule.byTime = timeRule(settings, schedule.problems);
    }
    if (settings.controlVoltageRule) {
        schedule.byVoltage = voltageRule(settings, schedule.problems);
    }
    return schedule;
}

PrioritySchedule::PrioritySchedule(const Services& services, InverterControl& control,
                                   const InverterKnowledge& knowledge)
    : m_services(services), m_control(control), m_knowledge(knowledge) {}

// Equal settings, problems included, change nothing, so each problem is journaled once per new
// setting rather than at every Apply.
void PrioritySchedule::configure(const ScheduleSettings& settings) {
    if (settings == m_settings) {
        return;
    }
    for (const std::string& problem : settings.problems) {
        m_services.events.WriteEvent(EventKind::InverterControl, EventLevel::Warning, problem);
    }
    if (settings.byVoltage != m_settings.byVoltage) {
        // The High/Low state belongs to the old thresholds, so it is dropped and the battery state
        // is rebuilt from the next readings.
        m_battery = BatteryState::Unknown;
    }
    m_settings = settings;
    // New rules ask afresh, even for what the old ones asked.
    m_lastAsked.reset();
}

void PrioritySchedule::follow(Acquisition& acquisition) {
    m_readings = acquisition.addReadingListener(
        [this](const Reading& reading) { takeReading(reading.basic[kBatteryVoltage - 1]); });
}

// Low battery wins, then the time rule, then High battery. With both rules on and the battery
// High, the clock decides. While the state is Unknown, only the time rule can answer.
std::optional<int> PrioritySchedule::wanted() const {
    const auto& byVoltage = m_settings.byVoltage;
    if (byVoltage && m_battery == BatteryState::Low) {
        return byVoltage->belowPriority;
    }
    if (const auto& byTime = m_settings.byTime) {
        const TimeOfDay now = m_services.clock.now().time;
        return inside(*byTime, now.hour * 60 + now.minute) ? byTime->inside : byTime->outside;
    }
    if (byVoltage && m_battery == BatteryState::High) {
        return byVoltage->abovePriority;
    }
    return std::nullopt;
}

void PrioritySchedule::takeReading(std::optional<double> batteryVolts) {
    if (const auto& byVoltage = m_settings.byVoltage; byVoltage && batteryVolts) {
        // Volts are compared in tenths: with above 520 and below 480, 50.0 V (500) keeps the last
        // state, and so does a missing reading.
        const int volts = static_cast<int>(std::lround(*batteryVolts * 10));
        if (volts >= byVoltage->aboveDeciVolts) {
            m_battery = BatteryState::High;
        } else if (volts <= byVoltage->belowDeciVolts) {
            m_battery = BatteryState::Low;
        }
    }
    const std::optional<int> want = wanted();
    // A priority equal to the last one asked is not asked again, so a refused change or a panel
    // change is left alone until the wanted value switches. While control is off, m_lastAsked
    // stays as it was, so turning control on asks at the next reading.
    if (!want || want == m_lastAsked || !m_control.enabled()) {
        return;
    }
    const std::optional<int> held = heldOutputPriority(m_knowledge.facts());
    // m_lastAsked is not yet set here, so the request is only delayed, not lost.
    if (!held) {
        return;  // asked once the unit's settings are known
    }
    // Remembered even when the unit already holds it, so a later panel change stands until the
    // rule switches.
    m_lastAsked = want;
    if (*held != *want) {
        (void)m_control.request({Setter::OutputPriority, *want}, ControlOrigin::Schedule);
    }
}

}  // namespace brevanto
