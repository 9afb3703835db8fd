// The day's curves as the charts draw them, taken from the basic readings'
// rows: solar power (the program's one, see acquisition/solarpower.h: as the
// computed row of the same time holds it, or else from the row's PV charging
// current and battery voltage, so a row shows the power its panel showed),
// battery voltage, output active power and battery
// capacity, each against the time the row was taken. A test-mode day has
// 432,000 rows, so a row costs five floats.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "charts/rowinstants.h"

namespace brevanto {

enum class DayCurve : std::size_t {
    SolarPower,
    BatteryVoltage,
    OutputActivePower,
    BatteryCapacity
};
inline constexpr std::size_t kDayCurveCount = 4;

// "Solar power", "Battery voltage", "Output active power", "Battery capacity".
const char* dayCurveTitle(DayCurve curve);
// "W", "V", "W", "%".
const char* dayCurveUnit(DayCurve curve);
// Solar power and output power share the watts axis; the other two the second one.
bool onPowerAxis(DayCurve curve);

struct DaySeries {
    // Seconds from the day's start, in the order of the rows: the time of
    // day, but on the day the clocks change the time that really passed
    // (see RowInstants), so an hour that came twice is drawn twice.
    std::vector<float> seconds;
    // One value per row and curve; NaN where a cell holds no number.
    std::array<std::vector<float>, kDayCurveCount> values;
    // The day's time line and how far its rows have come along it.
    RowInstants instants;
    // How often the rows were dropped (the day change, a reload): whoever
    // drew some of them tells a fresh start from more rows by it.
    std::uint64_t restarts = 0;

    std::size_t size() const { return seconds.size(); }
    bool empty() const { return seconds.empty(); }
    std::span<const float> curve(DayCurve which) const {
        return values[static_cast<std::size_t>(which)];
    }
    const DayTimeline& timeline() const { return instants.day(); }
    // The rows gone; the day stays.
    void clear();
    // The rows gone, and the next ones are of `day`.
    void startDay(const DayTimeline& day);
    // A row's cells as the basic table holds them: its time first, then the
    // fifteen readings. A row whose time does not read is left out: false.
    // The solar power is the basic row's own unless `solarPower` is given.
    bool addRow(std::span<const std::string_view> cells,
                std::optional<float> solarPower = std::nullopt);
    // A line of a basic log file, and the same row of the computed log when
    // there is one: see computedSolarPower.
    bool addLine(std::string_view line, std::string_view computedLine = {});
};

// The solar power of a basic log's row as its computed row holds it, when
// `computedLine` is that row (the same time): the program's solar power,
// which counts a second PV string the basic row has no column for. Nothing
// when it is another row or holds no number; the basic row's then serves.
std::optional<float> computedSolarPower(std::string_view basicLine, std::string_view computedLine);

struct DaySeriesRead {
    DaySeries series;
    // Empty when the file was read; otherwise the one line the chart shows.
    std::string problem;
};

// A day's basic log file, of the day `day` describes, with the solar power
// from the day's computed log file where it has the same rows (a day whose
// computed log was not kept has the basic rows' own). Lines that do not read
// (a torn last line, a row cut short) are skipped.
DaySeriesRead readDaySeries(const std::filesystem::path& file, const DayTimeline& day = {},
                            const std::filesystem::path& computedFile = {});

}  // namespace brevanto
