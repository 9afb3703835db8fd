/*
 * Steps a fake wall clock by writing the offset between a requested UTC time and now into a file.
 * libfaketime, loaded through the returned environment, rereads that file on every look at the
 * clock.
 */
#include "support/steppedclock.h"

#include <ctime>
#include <filesystem>

namespace brevanto::testing {

SteppedClock::SteppedClock(const std::string& utc) {
    stepTo(utc);
}

void SteppedClock::stepTo(const std::string& utc) {
    std::tm moment{};
    ::strptime(utc.c_str(), "%Y-%m-%d %H:%M:%S", &moment);
    // A time 10 s ahead of now is written as "+10"; a negative offset already carries its minus
    // sign.
    const long offset = static_cast<long>(::timegm(&moment) - std::time(nullptr));
    // Replaced whole, so a look never finds half an offset.
    writeFile(m_folder / "offset.new", (offset < 0 ? "" : "+") + std::to_string(offset) + "\n");
    std::filesystem::rename(m_folder / "offset.new", m_folder / "offset");
}

std::vector<std::pair<std::string, std::string>> SteppedClock::environment() const {
    return {{"LD_PRELOAD", kLibFaketime},
            {"FAKETIME_TIMESTAMP_FILE", (m_folder / "offset").string()},
            {"FAKETIME_NO_CACHE", "1"},
            {"FAKETIME_DONT_FAKE_MONOTONIC", "1"},
            {"TZ", "UTC"},
            {"LC_ALL", "C"}};
}

}  // namespace brevanto::testing
