/*
 * Decides which inquiries the slow lane asks, keeping for each one when it was last answered, how
 * many times in a row it went unanswered and whether it was given up. due() is called with
 * afterCycle true after each measurement cycle and false between cycles; record() takes each
 * result, so the next due() sees it. restart() forgets everything.
 */
#include "acquisition/inquiryplan.h"

#include <cstdio>

namespace brevanto {

namespace {

// The day in the counters' form: "20261214".
std::string dayDigits(const LocalDate& day) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", day.year, day.month, day.day);
    return text;
}

// Settings are asked again when their last answer is old enough, or when the configuration has
// just changed.
bool isSetting(Inquiry inquiry) {
    switch (inquiry) {
        case Inquiry::Ratings:
        case Inquiry::Flags:
        case Inquiry::Firmware:
        case Inquiry::Firmware2:
        case Inquiry::Model:
        case Inquiry::ChargingCurrents:
        case Inquiry::UtilityChargingCurrents:
            return true;
        default:
            return false;
    }
}

// What the unit's changed configuration cannot have changed.
bool isFixed(Inquiry inquiry) {
    // A subset of the settings that a configuration change does not make due; only their age does.
    return inquiry == Inquiry::Model || inquiry == Inquiry::ChargingCurrents ||
           inquiry == Inquiry::UtilityChargingCurrents;
}

bool isCounter(Inquiry inquiry) {
    switch (inquiry) {
        case Inquiry::PvEnergyTotal:
        case Inquiry::PvEnergyDay:
        case Inquiry::LoadEnergyTotal:
        case Inquiry::LoadEnergyDay:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::string inquiryCommand(Inquiry inquiry, const LocalDate& today) {
    switch (inquiry) {
        case Inquiry::Warnings:
            return "QPIWS";
        case Inquiry::SecondPv:
            return "QPIGS2";
        case Inquiry::Ratings:
            return "QPIRI";
        case Inquiry::Flags:
            return "QFLAG";
        case Inquiry::Firmware:
            return "QVFW";
        case Inquiry::Firmware2:
            return "QVFW2";
        case Inquiry::Model:
            return "QMN";
        case Inquiry::PvEnergyTotal:
            return "QET";
        case Inquiry::PvEnergyDay:
            // The day counters carry the local date passed in, so the question follows the day.
            return "QED" + dayDigits(today);
        case Inquiry::LoadEnergyTotal:
            return "QLT";
        case Inquiry::LoadEnergyDay:
            return "QLD" + dayDigits(today);
        case Inquiry::ChargingCurrents:
            return "QMCHGCR";
        case Inquiry::UtilityChargingCurrents:
            return "QMUCHGCR";
    }
    // Reached only for a value outside the listed enumerators, which yields an empty command.
    return {};
}

void InquiryPlan::restart() {
    // Value-initialized entries are not asked, so olderThan holds for all of them and every
    // inquiry is due at the next cycle.
    m_entries = {};
    m_configurationChangedBefore = false;
}

bool InquiryPlan::olderThan(Inquiry inquiry, Time now,
                            std::chrono::steady_clock::duration age) const {
    const Entry& e = entry(inquiry);
    // An inquiry that was never answered counts as older than any age.
    return !e.asked || now - e.askedAt >= age;
}

std::vector<Inquiry> InquiryPlan::due(Time now, bool afterCycle, bool configurationChanged) {
    // True only on the step from unchanged to changed: the flags false, true, true make settings
    // due on the second cycle only. Only after-cycle calls update the memory, so a between-cycles
    // call cannot take that step away.
    const bool settingsChanged = configurationChanged && !m_configurationChangedBefore;
    if (afterCycle) {
        m_configurationChangedBefore = configurationChanged;
    }
    std::vector<Inquiry> questions;
    // Questions come out in enumerator order.
    for (std::size_t n = 0; n < kInquiryCount; ++n) {
        const auto inquiry = static_cast<Inquiry>(n);
        if (entry(inquiry).givenUp) {
            continue;
        }
        bool ask = false;
        if (inquiry == Inquiry::Warnings) {
            // Warnings follow every cycle; between cycles they are asked only once their last
            // answer is at least kWarningsAtLeastEvery old.
            ask = afterCycle || olderThan(inquiry, now, kWarningsAtLeastEvery);
        } else if (!afterCycle) {
            // Apart from warnings, nothing is asked between cycles.
            ask = false;
        } else if (inquiry == Inquiry::SecondPv) {
            ask = true;
        } else if (isSetting(inquiry)) {
            ask = (settingsChanged && !isFixed(inquiry)) || olderThan(inquiry, now, kSettingsEvery);
        } else if (isCounter(inquiry)) {
            ask = olderThan(inquiry, now, kCountersEvery);
        }
        if (ask) {
            questions.push_back(inquiry);
        }
    }
    return questions;
}

bool InquiryPlan::record(Inquiry inquiry, InquiryResult result, Time now) {
    Entry& e = entry(inquiry);
    switch (result) {
        // Returns false for every result except the one that gives an inquiry up.
        case InquiryResult::Answered:
            e.asked = true;
            e.askedAt = now;
            e.unanswered = 0;
            return false;
        case InquiryResult::Unanswered:
            // Asked again at the next chance, not after its period: a unit
            // that does not know the command is found out within two cycles.
            if (++e.unanswered >= kUnansweredToGiveUp && !e.givenUp) {
                e.givenUp = true;
                return true;
            }
            return false;
        case InquiryResult::Garbled:
            // A garbled answer neither counts as answered nor toward giving up, so the inquiry
            // stays as due as it was.
            return false;
    }
    return false;
}

}  // namespace brevanto
