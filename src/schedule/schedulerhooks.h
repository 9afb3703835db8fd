// What the scheduler asks of the parts above it (the display, the page,
// the ReqByWeb box). The hub fills these in; tests record.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "acquisition/displaytexts.h"

namespace brevanto {

struct SchedulerHooks {
    std::function<void()> showClock;
    std::function<void()> updateDisplay;
    // The panels as the window shows them now: the rows take their texts.
    std::function<const DisplayTexts&()> shownTexts;
    // The computed panels at these indexes show their values again (after
    // the totals are read or the day's energy restored).
    std::function<void(std::span<const int> panels)> showComputed;
    // Since when the totals count, for the page's heading and GroupBox2.
    std::function<void(const std::string& totalsSince)> showTotalsSince;
    // The page's energy-flow heading while the line is down and back.
    std::function<void(bool lineDown)> showLineFault;
    // The main window's ReqByWeb box, set as the program sets it.
    std::function<void(bool checked)> setReqByWebBox;
    // The day's energy in one line, at the day change, for the owner's
    // pushed notices.
    std::function<void(const std::string& text)> daySummary;
};

}  // namespace brevanto
