// The current reading beside the day's curves on the chart page: what a
// glance wants of it (the solar power and energy, the battery, the load,
// the state words, the link) from the state JSON that "/api/state" answers,
// and a script that asks for that JSON again every refresh interval and
// puts the new values in place. So a phone keeps showing the present
// without loading the page and its drawing again; without scripts the
// values stay as the page was loaded.
#pragma once

#include <string>
#include <string_view>

namespace brevanto {

struct LiveState {
    // The state object as "/api/state" answers it; a value it lacks, or
    // all of them when it does not read, shows "---".
    std::string json;
    // How often the page asks again; 0: never (the pages refresh by hand).
    int refreshSeconds = 0;
};

// The rules for the values' section, for the page's style sheet.
std::string_view liveValuesStyle();
// The values' section and its script. A number shows the decimals of its
// kind (three for the computed values, as the panels show them), a word as
// it is; the script shows a new answer's values exactly so.
std::string renderLiveValues(const LiveState& live);

}  // namespace brevanto
