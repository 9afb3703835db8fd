#include "charts/livevalues.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "acquisition/basicvariables.h"
#include "acquisition/readingkeys.h"
#include "platform/markupescape.h"
#include "platform/numberformat.h"

namespace brevanto {

namespace {

using nlohmann::json;

constexpr const char* kUnset = "---";
// A value shown as the word it is, not as a number.
constexpr int kWord = -1;

struct LiveValue {
    const char* key;  // in the state object
    const char* name;
    const char* unit;
    int decimals;
    // A long text (a date and time) takes two columns, so it is not broken.
    bool wide = false;
};

constexpr const char* reading(int number) {
    return kReadingKeys[static_cast<std::size_t>(number - 1)];
}

// The state object's words are keyed as the broker's state message keys them.
constexpr LiveValue kLiveValues[] = {
    {kComputedKeys[1], "Solar power", "W", 3},
    {kComputedKeys[0], "Solar energy today", "kWh", 3},
    {reading(kPvInputVoltage), "PV input voltage", "V", 1},
    {reading(kBatteryVoltage), "Battery voltage", "V", 2},
    {reading(kBatteryCapacity), "Battery capacity", "%", 0},
    {reading(kOutputActivePower), "Output active power", "W", 0},
    {reading(kAcVoltage), "AC voltage", "V", 1},
    {kComputedKeys[3], "Line energy today", "kWh", 3},
    {"mode", "Mode", "", kWord},
    {"battery", "Battery", "", kWord},
    {"load", "Load", "", kWord},
    {"link", "Link", "", kWord},
    {"read_at", "Read at", "", kWord, true},
};

// The script's own rule for a value is this one: toFixed() and String().
std::string valueText(const json& state, const LiveValue& value) {
    const auto found = state.find(value.key);
    if (found == state.end() || found->is_null()) {
        return kUnset;
    }
    if (found->is_number() && value.decimals != kWord) {
        return formatFixed(found->get<double>(), value.decimals);
    }
    if (found->is_string()) {
        return found->get<std::string>();
    }
    return found->dump();
}

json stateOf(const std::string& text) {
    json state = json::parse(text, nullptr, false);
    return state.is_object() ? state : json::object();
}

// Every minute a fresh page would cost a phone the drawing again: this asks
// for the values alone, one question at a time, and greys them while the
// program does not answer. In CDATA, since the page is well-formed XML too.
constexpr const char* kScript = R"(<script>//<![CDATA[
(function () {
  var box = document.getElementById('live');
  var every = Number(box.getAttribute('data-refresh'));
  if (!(every > 0) || !window.fetch) return;
  var cells = box.querySelectorAll('[data-key]');
  function text(value, decimals) {
    if (value === undefined || value === null) return '---';
    if (typeof value === 'number' && decimals !== null) return value.toFixed(Number(decimals));
    return String(value);
  }
  function show(state) {
    for (var i = 0; i < cells.length; i++) {
      var cell = cells[i];
      cell.textContent = text(state[cell.getAttribute('data-key')],
                              cell.getAttribute('data-decimals'));
    }
    box.className = '';
  }
  function ask() {
    fetch('/api/state', {cache: 'no-store'})
      .then(function (answer) {
        if (!answer.ok) throw new Error(answer.status);
        return answer.json();
      })
      .then(show, function () { box.className = 'stale'; })
      .then(function () { setTimeout(ask, every * 1000); });
  }
  setTimeout(ask, every * 1000);
})();
//]]></script>)";

}  // namespace

std::string_view liveValuesStyle() {
    return "#live{display:grid;grid-template-columns:repeat(auto-fill,minmax(10.5em,1fr));"
           "gap:6px;margin:0 0 12px;padding:0;max-width:1000px}"
           "#live div{background:#fff;border:1px solid #e4d8f3;border-radius:4px;"
           "padding:4px 8px}"
           "#live div.wide{grid-column:span 2}"
           "#live dt{font-size:.8em;color:#5d4d72}"
           "#live dd{margin:0;font-size:1.15em;font-weight:bold}"
           "#live.stale dd{color:#a99bb8}";
}

std::string renderLiveValues(const LiveState& live) {
    const json state = stateOf(live.json);
    std::string html = "<dl id=\"live\" data-refresh=\"" +
                       std::to_string(std::max(live.refreshSeconds, 0)) + "\">";
    for (const LiveValue& value : kLiveValues) {
        html += value.wide ? "<div class=\"wide\"><dt>" : "<div><dt>";
        html += value.name;
        html += "</dt><dd><span data-key=\"";
        html += value.key;
        html += '"';
        if (value.decimals != kWord) {
            html += " data-decimals=\"" + std::to_string(value.decimals) + '"';
        }
        html += '>';
        appendMarkupEscaped(html, valueText(state, value));
        html += "</span>";
        if (*value.unit != '\0') {
            html += ' ';
            html += value.unit;
        }
        html += "</dd></div>";
    }
    html += "</dl>";
    html += kScript;
    return html;
}

}  // namespace brevanto
