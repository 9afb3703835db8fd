// One notice as every channel gets it: what happened in the journal's
// words, under a title, with how urgent it is, when, and for which
// inverter. The channels only lay it out their own way.
#pragma once

#include <string>
#include <string_view>

#include "platform/eventsink.h"
#include "platform/localdatetime.h"

namespace brevanto {

// ntfy's priorities: a fault wakes the owner, a warning buzzes, the rest
// arrives quietly.
enum class NoticeUrgency { Default, High, Urgent };

struct Notice {
    // What other programs call it: the name MQTT gives the line's kind
    // ("fault", "line_fault"), or "summary" and "test".
    std::string event;
    std::string title;  // "Brevanto: Inverter fault"
    std::string text;
    NoticeUrgency urgency = NoticeUrgency::Default;
    std::string tag;       // ntfy's emoji for it ("rotating_light")
    std::string at;        // ISO 8601 with the offset from UTC
    std::string inverter;  // its serial; empty until it has said it
};

// What a journal line of `kind` becomes, stamped at `at` for `inverter`.
Notice lineNotice(EventKind kind, std::string_view line, const LocalDateTime& at,
                  std::string inverter);
// The day's energy, said at the day change.
Notice summaryNotice(std::string text, const LocalDateTime& at, std::string inverter);
// What "Send a test" sends.
Notice testNotice(const LocalDateTime& at, std::string inverter);

// The event's name a line of `kind` has for other programs; empty for a
// plain line.
const char* noticeEventName(EventKind kind);

}  // namespace brevanto
