// A setting command on its way to the unit, and what came of it. The
// control queues each one; the reading thread's slow lane sends it between
// measurement cycles, one exchange at a time under the link's lock (never
// during a port search: the lane runs only while the link is up), reads the
// setting back, and tells the control on the main thread.
#pragma once

#include <functional>
#include <vector>

#include "acquisition/invertersettings.h"
#include "acquisition/settercommand.h"

namespace brevanto {

enum class WriteReply {
    Taken,    // "(ACK"
    Refused,  // "(NAK"
    Silent,   // nothing came back
    Garbled,  // something came that is neither
    NotSent,  // the link went down first, or came up anew: nothing went out
};

struct WriteOutcome {
    WriteReply reply = WriteReply::NotSent;
    // The ratings (QPIRI) or the flags (QFLAG) as read right after the
    // command, decoded; empty when the read failed or there was none (after
    // a refusal nothing can have changed).
    std::vector<InverterSetting> readBack;
};

struct SettingWrite {
    SetterCommand command;
    // Main thread, once: what came of it.
    std::function<void(const WriteOutcome&)> done;
};

class SettingWriteQueue {
public:
    virtual ~SettingWriteQueue() = default;
    // Any thread.
    virtual void queueWrite(SettingWrite write) = 0;
};

}  // namespace brevanto
