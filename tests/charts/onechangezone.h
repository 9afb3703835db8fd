// A time zone whose clock is changed once, at a given instant: the rules of
// a real zone around one of its changes, without the machine's zone files.
#pragma once

#include <cstdint>

#include "charts/timezonerules.h"
#include "platform/localdatetime.h"

namespace brevanto::testing {

class OneChangeZone final : public TimeZoneRules {
public:
    OneChangeZone(std::int64_t change, int before, int after)
        : m_change(change), m_before(before), m_after(after) {}

    int utcOffsetAt(std::int64_t unixSeconds) const override {
        return unixSeconds < m_change ? m_before : m_after;
    }

private:
    std::int64_t m_change;
    int m_before;
    int m_after;
};

inline std::int64_t utcSeconds(const LocalDate& date, int hour) {
    return std::int64_t{daysFromCivil(date)} * 86400 + std::int64_t{hour} * 3600;
}

// Central Europe in 2024: back from CEST to CET at 01:00 UTC on 27 October,
// forward from CET to CEST at 01:00 UTC on 31 March.
inline constexpr LocalDate kFallBackDay{2024, 10, 27};
inline constexpr LocalDate kSpringDay{2024, 3, 31};
inline OneChangeZone europeFallingBack() {
    return {utcSeconds(kFallBackDay, 1), 7200, 3600};
}
inline OneChangeZone europeSpringingForward() {
    return {utcSeconds(kSpringDay, 1), 3600, 7200};
}

}  // namespace brevanto::testing
