// The one way every layer reports to the event journal. The journal itself
// lives in the store layer; the link and the reading code only see this.
#pragma once

#include <string_view>

namespace brevanto {

// What a journal line reports, for the parts that react to it: the MQTT
// events now, the owner's notices later. They listen by kind, never by the
// line's words, so a line may be reworded freely. Most lines are Plain: the
// journal keeps them and nothing reacts.
enum class EventKind {
    Plain,
    ModeSwitch,            // between line and battery
    LineFault,             // the line is down
    LineRestored,          // and back
    Connection,            // a connect's outcome, a lost link, the reconnects
    InverterFault,         // a fault bit of the unit came on
    InverterWarning,       // a warning bit came on
    InverterProblemEnded,  // a warning or fault went off
    InverterSetting,       // a setting of the unit changed between two reads
    InverterSilent,   // the inverter has not answered for the owner's minutes; and answers again
    InverterControl,  // a change of the unit's settings asked through Brevanto, and its outcome
};

// How much a line matters to whoever reads the journal from the outside
// (journald's priorities): a failure the owner must act on, something that
// went wrong and may mend itself, or news.
enum class EventLevel { Information, Warning, Error };

class EventSink {
public:
    virtual ~EventSink() = default;
    // A line that only the journal keeps.
    void WriteEvent(std::string_view message) {
        WriteEvent(EventKind::Plain, EventLevel::Information, message);
    }
    void WriteEvent(EventLevel level, std::string_view message) {
        WriteEvent(EventKind::Plain, level, message);
    }
    void WriteEvent(EventKind kind, std::string_view message) {
        WriteEvent(kind, EventLevel::Information, message);
    }
    virtual void WriteEvent(EventKind kind, EventLevel level, std::string_view message) = 0;
};

}  // namespace brevanto
