// The port the unit answers on, with the read and write time-outs the
// protocol is timed by (50 ms between two bytes, 20 ms a byte plus 200 ms in
// all). The port's name chooses the link under it: a serial line (raw 2400
// baud 8N1, opened exclusively), the unit's USB port ("hid:VVVV:PPPP" or a
// hidraw node) or a network bridge ("tcp://host:port"); what sits above sees
// no difference. Results follow one convention: a count of bytes, or a
// negative number for a failure.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "link/lineerrormonitor.h"
#include "link/linktransport.h"
#include "link/tcptransport.h"

namespace brevanto {

class TComm {
public:
    static constexpr int kByteTimeoutMs = 20;
    static constexpr int kConstantTimeoutMs = 200;
    static constexpr int kIntervalTimeoutMs = 50;
    // A one-byte read gives up after this much silence; it ends ReadStream.
    static constexpr int kStreamSilenceMs = kByteTimeoutMs + kConstantTimeoutMs;
    // ReadStream stops draining a line that never falls silent once it has
    // taken this many times its buffer: enough to tell an over-long reply,
    // and a babbling line holds the port for under two seconds at 2400 baud.
    static constexpr int kStreamDrainFactor = 2;

    static constexpr int kErrorOpenFailed = 1;
    static constexpr int kReadLineError = -3;
    static constexpr int kReadStateUnknown = -4;

    // `lineErrors` watches a serial line; `bridgeTiming` times a bridge's link.
    explicit TComm(
        std::unique_ptr<LineErrorMonitor> lineErrors = std::make_unique<IcountLineErrorMonitor>(),
        BridgeTiming bridgeTiming = {});
    ~TComm();
    TComm(const TComm&) = delete;
    TComm& operator=(const TComm&) = delete;

    // True when the device can be opened now; a port held by another program
    // counts as absent.
    bool PortExists(const std::string& devicePath) const { return PortProblem(devicePath) == 0; }
    // Why the device cannot be opened now: the system's errno (ENOENT, EACCES,
    // ...), EBUSY when another program holds it; 0 when it can be. A bridge
    // is not tried (that would take its one client slot): 0 for a well-formed
    // name, EINVAL for a malformed one.
    int PortProblem(const std::string& devicePath) const;
    // The numeric parameters are accepted and ignored: a serial line always
    // runs at 2400 baud 8N1. Failure leaves LastError() at 1, silently.
    void Open(const std::string& devicePath, int baud, int dataBits, int parity, int stopBits);
    // What went wrong configuring the line the last Open opened ("Errore
    // BuildCommDCB", "Errore setcommstate"): the port stays open, and the
    // caller tells the user once it holds no lock a message box could block.
    const std::vector<std::string>& ConfigurationFailures() const {
        return m_configurationFailures;
    }
    int LastError() const { return m_error; }
    // Why the last Open failed, as PortProblem says it; 0 after one that worked.
    int OpenProblem() const { return m_openProblem; }
    // Why the device went away (the system's words, "end of file", "device
    // unplugged", "connection closed by the bridge"), once a read or write
    // has met a hang-up; empty while the link is there. A gone device never
    // answers again: it must be closed and opened anew, perhaps under
    // another name.
    const std::string& LostReason() const;
    bool IsOpen() const;
    const std::string& DevicePath() const { return m_devicePath; }

    // Reads until the line has been silent for 220 ms, or on a link that
    // ends a reply at its CR (USB, bridge) until the CR has come. The first
    // byte may take as long as the link needs (1.5 s over a bridge, which
    // sends a command once more when it lost it). Stores at most capacity
    // bytes but keeps counting what arrives, up to twice capacity, so a
    // result above capacity tells an over-long reply. When a read fails the
    // result is one less than the count received (-1 when nothing came).
    int ReadStream(uint8_t* buffer, int capacity);
    // One bounded read of up to count bytes: returns what came before 50 ms
    // of silence after a byte or 20 x count + 200 ms in all (plus what a
    // slower link's first byte may take beyond the line's), 0 for nothing,
    // -3 (reading nothing) when a line error was pending, -4 when the line
    // state cannot be queried, -1 when the read failed.
    int Read(uint8_t* buffer, int count);
    // Returns the bytes that went out before 20 x count + 200 ms, or -1.
    int Write(const uint8_t* buffer, int count);
    // Discards whatever is queued in both directions.
    void Purge();
    void Close();

private:
    std::unique_ptr<LinkTransport> makeTransport(const std::string& devicePath) const;
    int noteFailure();
    int readBounded(uint8_t* buffer, int count, int totalMs, int intervalMs);
    int firstByteExtraMs() const;
    bool endsReply(const uint8_t* chunk, int count) const;

    std::unique_ptr<LineErrorMonitor> m_lineErrors;
    BridgeTiming m_bridgeTiming;
    std::unique_ptr<LinkTransport> m_transport;
    std::vector<std::string> m_configurationFailures;
    int m_error = 0;
    int m_openProblem = 0;
    std::string m_devicePath;
};

}  // namespace brevanto
