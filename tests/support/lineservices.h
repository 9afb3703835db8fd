// What a part that speaks to the unit is built on in a test: the test
// versions of the program's services with a working folder of their own,
// and a link with its state. A fixture derives from it and adds the parts
// it tests (a cycle, the slow lane, the control) and the simulator.
#pragma once

#include "link/inverterlink.h"
#include "link/linkstate.h"
#include "platform/datetimeformat.h"
#include "platform/queuedinvoker.h"
#include "platform/services.h"
#include "support/manualclock.h"
#include "support/recordingeventsink.h"
#include "support/recordingprompts.h"
#include "support/tempdir.h"

namespace brevanto::testing {

class LineServices {
protected:
    LineServices() = default;
    explicit LineServices(LocalDateTime start) : clock(start) {}

    TempDir dir;
    RecordingPrompts prompts;
    RecordingEventSink events;
    ManualClock clock;
    QueuedInvoker invoker;
    LinkState linkState;
    InverterLink link{prompts, events, [this] { return linkState.connected(); }};
    DateTimeFormat format{"%d.%m.%Y", "%H:%M:%S"};
    Services services{clock, format, prompts, invoker, events, dir.path()};
};

}  // namespace brevanto::testing
