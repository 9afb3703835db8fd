#include "charts/dayseries.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "acquisition/basicvariables.h"
#include "acquisition/solarpower.h"
#include "platform/numberformat.h"
#include "store/filebytes.h"

namespace brevanto {

namespace {

constexpr std::uintmax_t kMaxDayFileBytes = std::uintmax_t{1} << 30;
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// A row is its time, then the readings by their numbers 1 to 15.
constexpr std::size_t kRowCells = 1 + kBasicVariableCount;
// A computed row is its time, then the solar energy and the solar power.
constexpr std::size_t kComputedSolarPowerCell = 2;

std::optional<int> readNumberPart(std::string_view& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end == text.data()) {
        return std::nullopt;
    }
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}

// Hours, minutes and seconds with whatever separator the locale's time
// uses; an AM/PM time gains its twelve hours.
std::optional<int> secondsOfDay(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    int parts[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const std::optional<int> part = readNumberPart(text);
        if (!part) {
            return std::nullopt;
        }
        parts[i] = *part;
        if (i < 2) {
            if (text.empty() || (text.front() != ':' && text.front() != '.')) {
                return std::nullopt;
            }
            text.remove_prefix(1);
        }
    }
    int hour = parts[0];
    const bool pm = text.find_first_of("pP") != std::string_view::npos;
    const bool am = text.find_first_of("aA") != std::string_view::npos;
    if (pm && hour < 12) {
        hour += 12;
    } else if (am && hour == 12) {
        hour = 0;
    }
    if (hour > 23 || parts[1] > 59 || parts[2] > 59) {
        return std::nullopt;
    }
    return hour * 3600 + parts[1] * 60 + parts[2];
}

float number(std::string_view text) {
    return static_cast<float>(parseLeadingNumber(text).value_or(kNoValue));
}

// A reading's text by the rule the panel's power took it (readingnumber.h):
// a number as a whole, or none; where the panel took 0, the curve has a gap.
double readingValue(std::string_view text) {
    return parseNumber(text).value_or(kNoValue);
}

// The battery's cell reads "52.10[52.20]": first the inverter's own voltage,
// which the panel's power was computed with, then the charger's.
std::string_view inverterBatteryVoltage(std::string_view cell) {
    return cell.substr(0, cell.find('['));
}

// Multiplied as doubles, as the panel's figure was, and only then made a
// float: the curve's point is the panel's figure to a float's precision.
float solarPowerOf(std::span<const std::string_view> cells) {
    return static_cast<float>(
        solarPower(readingValue(cells[kPvInputCurrent]),
                   readingValue(inverterBatteryVoltage(cells[kBatteryVoltage]))));
}

}  // namespace

const char* dayCurveTitle(DayCurve curve) {
    switch (curve) {
        case DayCurve::SolarPower:
            return "Solar power";
        case DayCurve::BatteryVoltage:
            return "Battery voltage";
        case DayCurve::OutputActivePower:
            return "Output active power";
        case DayCurve::BatteryCapacity:
            return "Battery capacity";
    }
    return "";
}

const char* dayCurveUnit(DayCurve curve) {
    switch (curve) {
        case DayCurve::SolarPower:
        case DayCurve::OutputActivePower:
            return "W";
        case DayCurve::BatteryVoltage:
            return "V";
        case DayCurve::BatteryCapacity:
            return "%";
    }
    return "";
}

bool onPowerAxis(DayCurve curve) {
    return curve == DayCurve::SolarPower || curve == DayCurve::OutputActivePower;
}

void DaySeries::clear() {
    seconds.clear();
    for (std::vector<float>& curve : values) {
        curve.clear();
    }
    instants.restart();
    ++restarts;
}

void DaySeries::startDay(const DayTimeline& day) {
    clear();
    instants = RowInstants(day);
}

bool DaySeries::addRow(std::span<const std::string_view> cells, std::optional<float> solarPower) {
    if (cells.size() < kRowCells) {
        return false;
    }
    const std::optional<int> time = secondsOfDay(cells[0]);
    if (!time) {
        return false;
    }
    seconds.push_back(instants.place(*time));
    values[static_cast<std::size_t>(DayCurve::SolarPower)].push_back(
        solarPower.value_or(solarPowerOf(cells)));
    values[static_cast<std::size_t>(DayCurve::BatteryVoltage)].push_back(
        number(cells[kBatteryVoltage]));
    values[static_cast<std::size_t>(DayCurve::OutputActivePower)].push_back(
        number(cells[kOutputActivePower]));
    values[static_cast<std::size_t>(DayCurve::BatteryCapacity)].push_back(
        number(cells[kBatteryCapacity]));
    return true;
}

bool DaySeries::addLine(std::string_view line, std::string_view computedLine) {
    const std::optional<float> solarPower = computedSolarPower(line, computedLine);
    std::array<std::string_view, kRowCells> cells{};
    std::size_t count = 0;
    while (count < cells.size()) {
        const std::size_t comma = line.find(',');
        cells[count++] = line.substr(0, comma);
        if (comma == std::string_view::npos) {
            break;
        }
        line.remove_prefix(comma + 1);
    }
    return addRow(std::span<const std::string_view>(cells.data(), count), solarPower);
}

std::optional<float> computedSolarPower(std::string_view basicLine, std::string_view computedLine) {
    const std::size_t timeEnd = basicLine.find(',');
    if (computedLine.empty() || timeEnd == std::string_view::npos ||
        computedLine.substr(0, timeEnd + 1) != basicLine.substr(0, timeEnd + 1)) {
        return std::nullopt;
    }
    // The time, then the computed values in the panel's order.
    std::string_view rest = computedLine.substr(timeEnd + 1);
    for (std::size_t cell = 1; cell < kComputedSolarPowerCell; ++cell) {
        const std::size_t comma = rest.find(',');
        if (comma == std::string_view::npos) {
            return std::nullopt;
        }
        rest.remove_prefix(comma + 1);
    }
    const double power = readingValue(rest.substr(0, rest.find(',')));
    if (std::isnan(power)) {
        return std::nullopt;
    }
    return static_cast<float>(power);
}

namespace {

// The file's lines, a CR before each LF dropped; nothing when it cannot be read.
std::vector<std::string_view> fileLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    }
    return lines;
}

}  // namespace

DaySeriesRead readDaySeries(const std::filesystem::path& file, const DayTimeline& day,
                            const std::filesystem::path& computedFile) {
    DaySeriesRead read;
    read.series.startDay(day);
    const FileBytes bytes = readSmallFile(file, kMaxDayFileBytes);
    if (bytes.status == FileBytes::Status::Missing) {
        read.problem = "No readings were logged on this day.";
        return read;
    }
    if (bytes.status == FileBytes::Status::Unreadable) {
        read.problem = "The day's log file cannot be read.";
        return read;
    }
    // The two logs get their rows together; where they do not (a computed
    // log switched on at noon), a row's time tells whether they are the same.
    const FileBytes computed =
        computedFile.empty() ? FileBytes{} : readSmallFile(computedFile, kMaxDayFileBytes);
    const std::vector<std::string_view> computedLines = fileLines(computed.bytes);
    const std::vector<std::string_view> lines = fileLines(bytes.bytes);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        read.series.addLine(lines[i], i < computedLines.size() ? computedLines[i] : "");
    }
    return read;
}

}  // namespace brevanto
