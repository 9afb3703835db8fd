/*
 * Answers the local clock's offset from UTC by asking the C library's localtime_r for the instant,
 * and answers zero when that call fails.
 */
#include "charts/timezonerules.h"

#include <ctime>

namespace brevanto {

int MachineTimeZone::utcOffsetAt(std::int64_t unixSeconds) const {
    const std::time_t at = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    if (localtime_r(&at, &local) == nullptr) {
        return 0;
    }
    return static_cast<int>(local.tm_gmtoff);
}

const TimeZoneRules& machineTimeZone() {
    static const MachineTimeZone zone;
    return zone;
}

}  // namespace brevanto
