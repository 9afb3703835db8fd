// What became of one asked change of the inverter's settings: the journal
// writes it as one line, and the record goes to whoever wants it typed
// (the window's editors, the web's control page, MQTT).
#pragma once

#include <string>
#include <string_view>

namespace brevanto {

enum class ControlOrigin { Window, Web, Mqtt, Schedule };

// "the window", "the web", "MQTT", "a schedule".
std::string_view originWords(ControlOrigin origin);

enum class ControlOutcome {
    Confirmed,     // sent, and read back as asked
    Refused,       // the unit answered "(NAK"
    Unanswered,    // no reply, and the read-back did not show the change
    NotConfirmed,  // the unit took it, but the read-back shows another value or failed
    Mismatch,      // a priority read back as another one: the firmware numbers its codes otherwise
    NotSent,       // stopped before the line: control off, a check, the day's limit, no link
};

struct ControlRecord {
    std::string key;      // the setting's key, "output_source_priority"
    std::string label;    // "Output source priority"
    std::string from;     // the value before, in words: "SBU"
    std::string to;       // the value asked for: "Solar first"
    std::string command;  // "POP01"; empty when nothing was spelled
    ControlOrigin origin = ControlOrigin::Window;
    ControlOutcome outcome = ControlOutcome::NotSent;
    std::string line;  // the journal's line

    bool operator==(const ControlRecord&) const = default;
};

}  // namespace brevanto
