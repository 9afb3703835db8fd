/*
 * Reads the wall clock and splits it, by the local zone, into a date and fractional seconds since
 * local midnight.
 */
#include "inverter-sim/localinstant.h"

#include <time.h>

namespace brevanto::sim {

LocalInstant localInstantNow() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    ::localtime_r(&now.tv_sec, &local);
    // tm_year counts from 1900 and tm_mon from 0.
    return LocalInstant{
        std::chrono::year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday,
        local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
            static_cast<double>(now.tv_nsec) / 1e9};
}

}  // namespace brevanto::sim
