/*
 * Turns the settings dialog's index values into timer intervals in milliseconds and the main
 * page's refresh markup, using fixed tables indexed by those values. Interval lookups give nothing
 * for an index outside their table. A refresh index outside 0..5 falls back to the first entry,
 * and index 6 means refreshing by hand.
 */
#include "store/settingsintervals.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <string_view>

namespace brevanto {
namespace {

// Indexed by MeasTime: 0 gives 1000 ms and 7 gives 3600000 ms.
constexpr std::array<int, 8> kMeasuringMs = {1000,  2000,  5000,   10000,
                                             20000, 60000, 600000, 3600000};
// Indexed by UpdateLog: index 2 is 350000 ms and index 4 is 950000 ms.
constexpr std::array<int, 8> kLogMs = {60000,  120000,  350000,  600000,
                                       950000, 1200000, 1800000, 3600000};

struct Refresh {
    int seconds;
    std::string_view note;
};

// One entry for each RefreshWeb value from 0 to 5, so the table's size must equal kManualRefresh.
constexpr std::array<Refresh, 6> kRefreshes = {{
    {1, " (Refresh = 1 sec.)"},
    {2, " (Refresh = 2 sec.)"},
    {3, " (Refresh = 3 sec.)"},
    {5, " (Refresh = 5 sec.)"},
    {10, " (Refresh = 10 sec.)"},
    {60, " (Refresh = 60 sec.)"},
}};
// The first index past kRefreshes, which callers test for before refreshOf is used.
constexpr std::int32_t kManualRefresh = 6;
constexpr std::string_view kLanguageMeta =
    R"(<meta http-equiv="Content-Language" content="en-gb">)";

template <std::size_t N>
std::optional<int> pick(const std::array<int, N>& table, std::int32_t index) {
    // The sign is tested before the cast, because casting -1 to size_t would give a huge index; 8
    // fails the second test, so an 8-entry table gives nullopt.
    if (index < 0 || static_cast<std::size_t>(index) >= N) {
        return std::nullopt;
    }
    return table[static_cast<std::size_t>(index)];
}

const Refresh& refreshOf(std::int32_t refreshWeb) {
    // Examples: -1 and 9 both fall back to entry 0, which is 1 second.
    const bool known = refreshWeb >= 0 && refreshWeb < kManualRefresh;
    return kRefreshes[known ? static_cast<std::size_t>(refreshWeb) : 0];
}

}  // namespace

std::optional<int> measuringIntervalMs(std::int32_t measTime) {
    return pick(kMeasuringMs, measTime);
}

std::optional<int> logIntervalMs(std::int32_t updateLog) {
    return pick(kLogMs, updateLog);
}

int offTimerIntervalMs(std::int32_t seconds) {
    // Widened before multiplying, since 3000000 s times 1000 would overflow 32 bits; the clamp
    // then sends negatives to 0 and large values to INT_MAX.
    const std::int64_t ms = std::int64_t{seconds} * 1000;
    return static_cast<int>(std::clamp<std::int64_t>(ms, 0, std::numeric_limits<int>::max()));
}

RefreshChoice refreshChoice(std::int32_t refreshWeb) {
    // By hand the page gets only the language meta and no refresh meta.
    if (refreshWeb == kManualRefresh) {
        return {std::string(kLanguageMeta), " (Refresh = manually)"};
    }
    const Refresh& refresh = refreshOf(refreshWeb);
    // Example: RefreshWeb 3 gives the language meta followed by content="5", and the note "
    // (Refresh = 5 sec.)".
    std::string line(kLanguageMeta);
    line += R"( <meta http-equiv="refresh" content=")";
    line += std::to_string(refresh.seconds);
    line += R"(">)";
    return {line, std::string(refresh.note)};
}

int refreshSeconds(std::int32_t refreshWeb) {
    // Manual gives 0; an unknown index gives 1, as refreshChoice does.
    return refreshWeb == kManualRefresh ? 0 : refreshOf(refreshWeb).seconds;
}

}  // namespace brevanto
