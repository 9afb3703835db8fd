// The local time zone's rules as far as the charts need them: how far the
// local clock is ahead of UTC at a given instant. The machine's rules are
// the C library's, which also stamped the day's rows, so both agree on the
// day the clocks change (and both follow TZ).
#pragma once

#include <cstdint>

namespace brevanto {

class TimeZoneRules {
public:
    virtual ~TimeZoneRules() = default;
    // Seconds east of UTC at `unixSeconds`.
    virtual int utcOffsetAt(std::int64_t unixSeconds) const = 0;
};

class MachineTimeZone final : public TimeZoneRules {
public:
    int utcOffsetAt(std::int64_t unixSeconds) const override;
};

// One for the whole program: it holds no state.
const TimeZoneRules& machineTimeZone();

}  // namespace brevanto
