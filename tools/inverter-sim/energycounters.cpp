/*
 * Answers the larger unit's energy counter queries. counterReply checks the command's shape, and
 * spanAsked turns the kind letter and date into a half-open range of days. wattHours then adds up
 * the plant's power over that range: each whole day before today counts as a full simulated day,
 * and today counts up to the current second. The total is rounded, capped to eight digits and
 * zero-padded.
 */
#include "inverter-sim/energycounters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "inverter-sim/decimaldigits.h"

namespace brevanto::sim {
namespace {

using std::chrono::days;
using std::chrono::sys_days;

constexpr double kStepSeconds = 60.0;
constexpr double kSecondsPerDay = 86400.0;
// The largest value that fits in eight digits, so the "%08lld" text never runs past eight
// characters.
constexpr double kLargestCounter = 99999999.0;

enum class Source { Pv, Load };

// The days a question covers, [from, until).
struct Span {
    sys_days from;
    sys_days until;
};

// None for a date that is malformed or does not exist.
std::optional<Span> spanAsked(char kind, std::string_view date, sys_days today) {
    // The total names no date.
    const std::optional<int> number = date.empty() ? 0 : decimalDigits(date);
    // The expected date length per kind: none for T, yyyy for Y, yyyymm for M and yyyymmdd for D.
    // An empty date gives number 0, which passes only for T.
    const size_t length = kind == 'T' ? 0 : kind == 'Y' ? 4 : kind == 'M' ? 6 : 8;
    if (!number || date.size() != length) {
        return std::nullopt;
    }
    using namespace std::chrono;
    switch (kind) {
        case 'T':
            // The end is tomorrow, so the total includes today's energy so far.
            return Span{sys_days(kCountingSince), today + days(1)};
        case 'Y': {
            const year y{*number};
            return Span{sys_days(y / January / 1), sys_days((y + years(1)) / January / 1)};
        }
        case 'M': {
            // The last two digits are the month; a month of 0 or 13 fails ok() and the query gets
            // NAK.
            const year_month_day first =
                year{*number / 100} / month(static_cast<unsigned>(*number % 100)) / 1;
            if (!first.ok()) {
                return std::nullopt;
            }
            return Span{sys_days(first), sys_days(first + months(1))};
        }
        default: {
            // ok() also refuses a day the month lacks, such as day 31 in a 30-day month.
            const year_month_day asked = year{*number / 10000} /
                                         month(static_cast<unsigned>(*number / 100 % 100)) /
                                         day(static_cast<unsigned>(*number % 100));
            if (!asked.ok()) {
                return std::nullopt;
            }
            return Span{sys_days(asked), sys_days(asked) + days(1)};
        }
    }
}

double watts(const PlantModel& plant, Source source, double secondsSinceMidnight) {
    const PlantPower power = plant.power(secondsSinceMidnight);
    return source == Source::Pv ? power.solarWatts : power.loadWatts;
}

// The day's energy from midnight up to `seconds`, a minute at a time.
double energySinceMidnight(const PlantModel& plant, Source source, double seconds) {
    double wattHours = 0;
    // This sums power at each minute's midpoint, and the last step may be shorter: for 90 seconds
    // it samples t=30 for 60 s and t=75 for 30 s.
    for (double t = 0; t < seconds; t += kStepSeconds) {
        const double step = std::min(kStepSeconds, seconds - t);
        wattHours += watts(plant, source, t + step / 2) * step / 3600.0;
    }
    return wattHours;
}

double wattHours(const Span& span, Source source, const LocalInstant& now,
                 const PlantModel& plant) {
    const sys_days today(now.date);
    // The start is clamped to the first counting day, so earlier days add nothing. The end is
    // clamped to today because today's partial energy is added separately.
    const sys_days from = std::max(span.from, sys_days(kCountingSince));
    const sys_days until = std::min(span.until, today);
    // A span wholly before counting began or after today gives a negative count, which is clamped
    // to 0.
    const auto wholeDays = std::max<long>(0, (until - from).count());
    double total =
        static_cast<double>(wholeDays) * energySinceMidnight(plant, source, kSecondsPerDay);
    // Today is added only when it lies within the span and counting had begun by then; a span in
    // the future therefore reads 0.
    if (from <= today && today < span.until) {
        total += energySinceMidnight(plant, source, now.secondsSinceMidnight);
    }
    return total;
}

}  // namespace

std::optional<std::string> counterReply(std::string_view command, const LocalInstant& now,
                                        const PlantModel& plant) {
    // Anything that is not Q, then E or L, then one of T, Y, M or D returns nothing, so the caller
    // treats it as some other command.
    if (command.size() < 3 || command[0] != 'Q' || (command[1] != 'E' && command[1] != 'L') ||
        std::string_view("TYMD").find(command[2]) == std::string_view::npos) {
        return std::nullopt;
    }
    const auto span = spanAsked(command[2], command.substr(3), sys_days(now.date));
    if (!span) {
        // A counter command with a bad date is answered NAK rather than treated as unknown.
        return "NAK";
    }
    const Source source = command[1] == 'E' ? Source::Pv : Source::Load;
    const double total =
        std::min(std::round(wattHours(*span, source, now, plant)), kLargestCounter);
    char text[16];
    std::snprintf(text, sizeof text, "%08lld", static_cast<long long>(total));
    return text;
}

}  // namespace brevanto::sim
