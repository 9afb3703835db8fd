/*
 * Maps each event kind to the word that goes out as the event's "kind" on the broker.
 */
#include "publish/journalevents.h"

namespace brevanto {

const char* publishedEventName(EventKind kind) {
    switch (kind) {
        case EventKind::ModeSwitch:
            return "switch";
        case EventKind::LineFault:
            return "line_fault";
        case EventKind::LineRestored:
            return "line_restored";
        case EventKind::Connection:
            return "connection";
        case EventKind::InverterFault:
            return "fault";
        case EventKind::InverterWarning:
            return "warning";
        case EventKind::InverterProblemEnded:
            return "problem_ended";
        case EventKind::InverterSetting:
            return "setting_changed";
        case EventKind::InverterSilent:
            return "inverter_silent";
        case EventKind::InverterControl:
            return "setting_control";
        case EventKind::Plain:
            // Plain has no published word and falls through to the empty string, as does any value
            // outside the cases.
            break;
    }
    return "";
}

}  // namespace brevanto
