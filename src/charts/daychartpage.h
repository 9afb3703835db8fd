// The day's curves as a web page: one SVG drawn on the server, with no
// outside file, that fits a phone's width as well as a desk's. Its time
// axis runs along the series' day, 23 to 25 hours long, labelled with the
// times of day the clock showed. Above it the current reading, which a
// small script keeps current (livevalues.h); the drawing itself needs none.
#pragma once

#include <string>
#include <string_view>

#include "charts/dayseries.h"
#include "charts/livevalues.h"

namespace brevanto {

// The SVG alone, for a desk's width: a viewBox, so it scales to any width.
std::string renderDayChartSvg(const DaySeries& series);
// A whole page, headed by `heading` (escaped here), with the current
// reading, and a drawing for a desk and one for a phone; the page's style
// shows the one that fits.
std::string renderDayChartPage(const DaySeries& series, std::string_view heading,
                               const LiveState& live);
// The same without the current reading: the curves alone.
std::string renderDayChartPage(const DaySeries& series, std::string_view heading);

}  // namespace brevanto
