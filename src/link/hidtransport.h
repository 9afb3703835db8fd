// The unit's own USB port: a HID device (hidraw node) that moves the line's
// bytes in 8-byte reports. Where no USB device can be made (a test machine
// without /dev/uhid), a SOCK_SEQPACKET socket bound at the node's path stands
// in for it: it keeps report boundaries, and everything past the open is the
// same code for both.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "link/hiddevices.h"
#include "link/linktransport.h"

namespace brevanto {

class HidTransport final : public LinkTransport {
public:
    // The largest input report taken whole; the unit's are 8 bytes.
    static constexpr int kMaxReportSize = 64;

    // `roots` is where "hid:VVVV:PPPP[:SERIAL]" names are looked up.
    explicit HidTransport(HidRoots roots = hidRootsFromEnvironment());
    ~HidTransport() override;
    HidTransport(const HidTransport&) = delete;
    HidTransport& operator=(const HidTransport&) = delete;

    // `name` is a node's path or "hid:VVVV:PPPP[:SERIAL]": EINVAL for a
    // malformed one, ENOENT when no such device is plugged in, EBUSY when
    // another program holds the node.
    int problem(const std::string& name) const override;
    int open(const std::string& name) override;
    void close() override;
    bool isOpen() const override { return m_fd >= 0; }

    // Takes whole reports only: the count of data bytes whose reports went out.
    int writeSome(const std::uint8_t* data, int count, int timeoutMs) override;
    // Hands out a report's reply bytes, up to and including its CR, keeping
    // what `room` leaves for the next call; the rest of a report after its CR
    // is dropped.
    int readSome(std::uint8_t* buffer, int room, int timeoutMs) override;
    void purge() override;

    int error() const override { return m_error; }
    const std::string& lostReason() const override { return m_lostReason; }
    bool endsAtCarriageReturn() const override { return true; }
    int firstByteTimeoutMs() const override;

private:
    int readReport(int timeoutMs);
    int writeReport(const std::uint8_t* report, int size, int timeoutMs);
    int fail(int error);
    int unplugged();

    HidRoots m_roots;
    int m_fd = -1;
    std::vector<std::uint8_t> m_pending;
    int m_error = 0;
    std::string m_lostReason;
};

}  // namespace brevanto
