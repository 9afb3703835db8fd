// The /Chart page: well-formed XML whatever the heading holds, with one line
// per stretch of readings and a word when there are none, and the current
// reading above the curves.
#include "charts/daychartpage.h"

#include <cstdio>
#include <optional>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "charts/daytimeline.h"
#include "onechangezone.h"
#include "support/childprocess.h"
#include "support/tempdir.h"

namespace brevanto {
namespace {

// These are the fifteen readings after the time, starting with their comma, so prefixing
// "HH:MM:SS" makes a full row.
constexpr const char* kRowTail = ",230,50,120,2.5,52.1,64,1,0,50,230,500,430,9,40,380";

// Python's own XML parser: what it accepts, any XML reader does.
bool wellFormed(const std::string& page, std::string& error) {
    // The page is written to a temporary file and parsed by python3's minidom. Any parser output
    // goes to errors.txt and is handed back through error. Only exit status 0 counts as
    // well-formed; a process with no status compares unequal to 0.
    testing::TempDir dir;
    testing::writeFile(dir / "page.xml", page);
    testing::ChildProcess parser(
        {"python3", "-c", "import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])",
         (dir / "page.xml").string()},
        {.outputFile = dir / "errors.txt"});
    const std::optional<int> status = parser.waitForExit();
    error = testing::readFile(dir / "errors.txt");
    return status == 0;
}

// The search resumes one character after each hit, so overlapping occurrences are counted too.
std::size_t count(const std::string& text, const std::string& part) {
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++found;
    }
    return found;
}

TEST(DayChartPage, IsWellFormedAndBreaksALineWhereTheReadingsPaused) {
    DaySeries series;
    // There is one row a minute from 06:00 to 06:59, sixty rows in all.
    for (int minute = 6 * 60; minute < 7 * 60; ++minute) {
        char time[16];
        std::snprintf(time, sizeof time, "%02d:%02d:00", minute / 60, minute % 60);
        series.addLine(std::string(time) + kRowTail);
    }
    // An hour later: the link was down in between.
    series.addLine(std::string("08:00:00") + kRowTail);
    series.addLine(std::string("08:01:00") + kRowTail);
    // The heading holds <, > and quotes to check that they are escaped in the page text.
    const std::string page = renderDayChartPage(series, "Brevanto <\"cabin\"> & shed");
    std::string error;
    EXPECT_TRUE(wellFormed(page, error)) << error;
    EXPECT_NE(page.find("Brevanto &lt;&quot;cabin&quot;&gt; &amp; shed"), std::string::npos);
    // Only the drawing is counted here, because the page holds two drawings and so twice the
    // polylines.
    EXPECT_EQ(count(renderDayChartSvg(series), "<polyline"), 4u * 2)
        << "two stretches for each of four curves";
    EXPECT_EQ(count(page, "<svg"), 2u) << "one for a desk, one for a phone";
    EXPECT_EQ(page.find("No readings"), std::string::npos);
    EXPECT_EQ(count(page, "Solar power (W)"), 2u) << "in the legend of either drawing";
}

// Turns a minute of the day into a clock time, for example 150 into "02:30:00".
std::string timeText(int minuteOfDay) {
    char time[32];
    std::snprintf(time, sizeof time, "%02d:%02d:00", minuteOfDay / 60, minuteOfDay % 60);
    return time;
}

// The x of every point of every line of the drawing, line by line.
std::vector<std::vector<float>> linesXs(const std::string& svg) {
    std::vector<std::vector<float>> lines;
    const std::string start = "points=\"";
    // Each pass finds the next points=" attribute and reads "x,y" pairs until the stream fails at
    // the closing quote. The next search starts past the attribute's opening.
    for (std::size_t at = svg.find(start); at != std::string::npos; at = svg.find(start, at)) {
        at += start.size();
        std::istringstream points(svg.substr(at, svg.find('"', at) - at));
        std::vector<float>& xs = lines.emplace_back();
        float x = 0;
        float y = 0;
        char comma = 0;
        while (points >> x >> comma >> y) {
            xs.push_back(x);
        }
    }
    return lines;
}

// A row a minute from 01:00 to 04:00 on the day the clock goes back at
// 03:00: the rows of 02:00 to 02:59 are written twice.
TEST(DayChartPage, TheRepeatedHourIsDrawnTwiceSideBySide) {
    const testing::OneChangeZone zone = testing::europeFallingBack();
    DaySeries series;
    series.startDay(dayTimelineOf(testing::kFallBackDay, zone));
    std::vector<int> minutes;
    // The first loop covers 01:00 to 02:59 and the second 02:00 to 04:00, giving 241 rows with
    // 02:00 to 02:59 written twice.
    for (int minute = 60; minute < 180; ++minute) {
        minutes.push_back(minute);
    }
    for (int minute = 120; minute <= 240; ++minute) {
        minutes.push_back(minute);
    }
    for (const int minute : minutes) {
        ASSERT_TRUE(series.addLine(timeText(minute) + kRowTail));
    }
    const std::vector<std::vector<float>> lines = linesXs(renderDayChartSvg(series));
    ASSERT_EQ(lines.size(), 4u) << "one unbroken line for each curve";
    for (const std::vector<float>& xs : lines) {
        ASSERT_EQ(xs.size(), minutes.size());
        for (std::size_t i = 1; i < xs.size(); ++i) {
            // Strictly rising x values show that the second pass was placed an hour after the
            // first, not drawn over it.
            ASSERT_GT(xs[i], xs[i - 1]) << "point " << i << " drawn over an earlier one";
        }
        // The plot runs from 64 to 736 over the day's 25 hours.
        EXPECT_NEAR(xs.front(), 64 + 672.0 * 1 / 25, 0.06);
        EXPECT_NEAR(xs.back(), 64 + 672.0 * 5 / 25, 0.06) << "04:00, five hours after midnight";
    }
}

// The clock goes on from 02:00 to 03:00: an hour of the clock without
// rows, but no time went by.
TEST(DayChartPage, TheSkippedHourLeavesNoGap) {
    DaySeries series;
    series.startDay(dayTimelineOf(testing::kSpringDay, testing::europeSpringingForward()));
    for (int minute = 60; minute < 240; ++minute) {
        // Rows from 02:00 to 02:59 are left out, because the clock never showed them.
        if (minute < 120 || minute >= 180) {
            series.addLine(timeText(minute) + kRowTail);
        }
    }
    const std::vector<std::vector<float>> lines = linesXs(renderDayChartSvg(series));
    ASSERT_EQ(lines.size(), 4u) << "one unbroken line for each curve";
    // 03:59 is 2 h 59 min after midnight on this day, so x = 64 + 672 * (179/60) / 23 ≈ 151.16.
    EXPECT_NEAR(lines[0].back(), 64 + 672.0 * (3 - 1.0 / 60) / 23, 0.06)
        << "03:59 on a 23-hour day";
}

// The text of the value shown for `key`, or nothing when there is none.
std::optional<std::string> shownValue(const std::string& page, const std::string& key) {
    // The value is the text between the '>' after the data-key attribute and the next "</span>".
    // This assumes each value is a span that closes right after its text.
    const std::string start = "data-key=\"" + key + "\"";
    const std::size_t at = page.find(start);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    const std::size_t text = page.find('>', at) + 1;
    return page.substr(text, page.find("</span>", text) - text);
}

TEST(DayChartPage, ShowsTheCurrentReadingAsTheStateGivesIt) {
    const std::string state =
        R"({"solar_power":1117.2,"solar_energy_today":0.5,"battery_voltage":53.2,)"
        R"("battery_capacity":100,"ac_voltage":231.04,"output_active_power":205,)"
        R"("mode":"Line <bypass> & co","battery":"Solar charge","load":"Source:Solar",)"
        R"("link":"running","read_at":"2015-03-07T14:02:11+01:00","line_present":true})";
    const struct {
        const char* key;
        const char* shown;
    } values[] = {
        {"solar_power", "1117.200"},
        {"solar_energy_today", "0.500"},
        {"battery_voltage", "53.20"},
        {"battery_capacity", "100"},
        {"ac_voltage", "231.0"},
        {"output_active_power", "205"},
        {"pv_input_voltage", "---"},
        {"line_energy_today", "---"},
        {"mode", "Line &lt;bypass&gt; &amp; co"},
        {"battery", "Solar charge"},
        {"load", "Source:Solar"},
        {"link", "running"},
        {"read_at", "2015-03-07T14:02:11+01:00"},
    };
    // The second member of the pair becomes the live list's data-refresh attribute.
    const std::string page = renderDayChartPage(DaySeries{}, "Brevanto", {state, 5});
    std::string error;
    EXPECT_TRUE(wellFormed(page, error)) << error << "\n" << page;
    for (const auto& value : values) {
        EXPECT_EQ(shownValue(page, value.key), std::optional<std::string>(value.shown))
            << value.key;
    }
    EXPECT_NE(page.find("<dl id=\"live\" data-refresh=\"5\">"), std::string::npos);
    EXPECT_NE(page.find("fetch('/api/state'"), std::string::npos);
    EXPECT_NE(page.find(R"(<meta name="viewport" content="width=device-width, initial-scale=1"/>)"),
              std::string::npos);
}

TEST(DayChartPage, AStateThatDoesNotReadShowsNoValuesAndAPageByHandAsksNoMore) {
    // Empty text, cut-off JSON, an array and null all show "---". The live list is still present,
    // with the refresh given.
    for (const char* state : {"", "{\"solar_power\":", "[1,2]", "null"}) {
        SCOPED_TRACE(state);
        const std::string page = renderDayChartPage(DaySeries{}, "Brevanto", {state, 0});
        EXPECT_EQ(shownValue(page, "solar_power"), "---");
        EXPECT_EQ(shownValue(page, "mode"), "---");
        EXPECT_NE(page.find("<dl id=\"live\" data-refresh=\"0\">"), std::string::npos);
    }
    // With no state argument at all, the page has no live list.
    EXPECT_EQ(renderDayChartPage(DaySeries{}, "Brevanto").find("id=\"live\""), std::string::npos)
        << "the curves alone";
}

TEST(DayChartPage, SaysSoWhenThereAreNoReadings) {
    const std::string page = renderDayChartPage(DaySeries{}, "Brevanto");
    std::string error;
    EXPECT_TRUE(wellFormed(page, error)) << error;
    EXPECT_NE(page.find("No readings for this day yet."), std::string::npos);
    // With no series the page stays well-formed and carries only the notice.
    EXPECT_EQ(count(page, "<polyline"), 0u);
}

}  // namespace
}  // namespace brevanto
