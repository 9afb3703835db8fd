// The wall clock of programs started under libfaketime, stepped by the test
// or benchmark that started them: a file holds an offset from the real
// time, which libfaketime reads again at every look. Only the wall clock
// moves; the timers run on the monotonic clock, as they do when NTP steps a
// real clock.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/tempdir.h"

namespace brevanto::testing {

inline constexpr const char* kLibFaketime = "/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1";

class SteppedClock {
public:
    // "2015-03-31 23:59:50", in UTC.
    explicit SteppedClock(const std::string& utc);

    void stepTo(const std::string& utc);
    // For the programs' environment: TZ is UTC and the locale C.
    std::vector<std::pair<std::string, std::string>> environment() const;

private:
    TempDir m_folder;
};

}  // namespace brevanto::testing
