/*
 * Gives each EventKind its event name, title, urgency and tag, and stamps a Notice with them, the
 * text, an ISO 8601 time and the inverter's serial. lineNotice, summaryNotice and testNotice
 * differ only in the look they hand to stamped(). Summary and test carry looks of their own, with
 * no EventKind. noticeEventName exposes only a kind's event name.
 */
#include "notify/notice.h"

#include <utility>

#include "platform/zonetime.h"

namespace brevanto {
namespace {

// All its strings are literals, so a KindLook can be returned and copied freely.
struct KindLook {
    const char* event;
    const char* title;
    NoticeUrgency urgency;
    const char* tag;
};

// The event names are MQTT's for the same kinds, so a webhook and a broker
// call one happening alike.
KindLook lookOf(EventKind kind) {
    switch (kind) {
        case EventKind::ModeSwitch:
            return {"switch", "Inverter switched", NoticeUrgency::Default, "battery"};
        case EventKind::LineFault:
            return {"line_fault", "Line lost", NoticeUrgency::Default, "electric_plug"};
        case EventKind::LineRestored:
            return {"line_restored", "Line back", NoticeUrgency::Default, "electric_plug"};
        case EventKind::Connection:
            return {"connection", "Connection", NoticeUrgency::Default, "link"};
        case EventKind::InverterFault:
            return {"fault", "Inverter fault", NoticeUrgency::Urgent, "rotating_light"};
        case EventKind::InverterWarning:
            return {"warning", "Inverter warning", NoticeUrgency::High, "warning"};
        case EventKind::InverterProblemEnded:
            return {"problem_ended", "Inverter problem ended", NoticeUrgency::Default,
                    "white_check_mark"};
        case EventKind::InverterSetting:
            return {"setting_changed", "Inverter setting changed", NoticeUrgency::Default, "gear"};
        case EventKind::InverterSilent:
            return {"inverter_silent", "Inverter silent alarm", NoticeUrgency::Default, "zzz"};
        case EventKind::InverterControl:
            return {"setting_control", "Inverter setting control", NoticeUrgency::Default,
                    "wrench"};
        case EventKind::Plain:
            break;
    }
    // Plain, and any value outside the cases, gets an empty look: empty event and tag, and the
    // title "Brevanto: ".
    return {"", "", NoticeUrgency::Default, ""};
}

Notice stamped(const KindLook& look, std::string text, const LocalDateTime& at,
               std::string inverter) {
    // Braced in Notice's member order (event, title, text, urgency, tag, at, inverter).
    // InverterFault gives event "fault", title "Brevanto: Inverter fault" and urgency Urgent.
    return {look.event,         std::string("Brevanto: ") + look.title,
            std::move(text),    look.urgency,
            look.tag,           iso8601DateTime(at),
            std::move(inverter)};
}

}  // namespace

Notice lineNotice(EventKind kind, std::string_view line, const LocalDateTime& at,
                  std::string inverter) {
    // The view is copied into a string that the Notice owns.
    return stamped(lookOf(kind), std::string(line), at, std::move(inverter));
}

Notice summaryNotice(std::string text, const LocalDateTime& at, std::string inverter) {
    return stamped({"summary", "The day's energy", NoticeUrgency::Default, "sunny"},
                   std::move(text), at, std::move(inverter));
}

Notice testNotice(const LocalDateTime& at, std::string inverter) {
    return stamped({"test", "Test", NoticeUrgency::Default, "test_tube"},
                   "This is a test notice from Brevanto.", at, std::move(inverter));
}

// A literal, valid for the program's life; "" for Plain.
const char* noticeEventName(EventKind kind) {
    return lookOf(kind).event;
}

}  // namespace brevanto
