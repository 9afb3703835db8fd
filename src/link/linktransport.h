// One way of reaching the unit's bytes: its RS-232 line, its USB port (a HID
// device that moves 8-byte reports) or a network bridge (raw TCP). TComm keeps
// the protocol's timing over whichever one the port's name chose (the
// time-outs, the silence that ends a reply); a transport only moves bytes,
// and says when its link is gone for good.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "link/lineerrormonitor.h"

namespace brevanto {

class LinkTransport {
public:
    virtual ~LinkTransport() = default;

    // Why `name` cannot be opened now: the system's errno, EBUSY when
    // another program holds it, 0 when it can be (or when asking would take
    // it, as for a bridge that serves one client).
    virtual int problem(const std::string& name) const = 0;
    // 0 once open, else the errno of the failure.
    virtual int open(const std::string& name) = 0;
    // What went wrong configuring a line that did open; the link stays open.
    virtual std::vector<std::string> configurationFailures() const { return {}; }
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Waits up to `timeoutMs` for the link to take bytes and hands it what it
    // takes: the count (0 on time-out), or -1 with error() set.
    virtual int writeSome(const std::uint8_t* data, int count, int timeoutMs) = 0;
    // Waits up to `timeoutMs` for bytes: 1..room of them, 0 on time-out, or
    // -1 with error() set (and lostReason() once the link is gone).
    virtual int readSome(std::uint8_t* buffer, int room, int timeoutMs) = 0;
    // Discards what is queued either way.
    virtual void purge() = 0;

    // The errno of the last failure.
    virtual int error() const = 0;
    // Why the link went away (the system's words), once it has; empty while
    // it is there. A gone link never answers again: close it and open anew.
    virtual const std::string& lostReason() const = 0;

    // A line error (framing, parity, overrun) since the last look; only a
    // serial line counts them.
    virtual LineErrorMonitor::State checkLineErrors() { return LineErrorMonitor::State::Clean; }
    // True where a reply ends at its carriage return (reports, segments)
    // rather than only at the line's silence: what follows it is no reply.
    virtual bool endsAtCarriageReturn() const { return false; }
    // How long the first byte of a reply may take; later bytes keep the
    // line's silence rule.
    virtual int firstByteTimeoutMs() const = 0;
    // Called when a command met nothing but silence: true when the transport
    // has sent it once more and its reply may still come (a bridge that lost
    // the first command after an idle spell).
    virtual bool resendAfterSilence() { return false; }
};

}  // namespace brevanto
