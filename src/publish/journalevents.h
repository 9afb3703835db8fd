// Which journal lines go out as MQTT events, by the kind they were written
// with: the mode switches, the line's faults and restores, and the
// connection's lines. The port search's lines ("Trying port COM3...") and
// everything else stay in the journal.
#pragma once

#include <array>

#include "platform/eventsink.h"

namespace brevanto {

inline constexpr std::array<EventKind, 4> kPublishedEventKinds = {
    EventKind::ModeSwitch, EventKind::LineFault, EventKind::LineRestored, EventKind::Connection};

// The event's "kind" on the broker: "switch", "line_fault", "line_restored"
// or "connection"; empty for a kind that is not published.
const char* publishedEventName(EventKind kind);

}  // namespace brevanto
