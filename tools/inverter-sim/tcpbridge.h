// A serial-to-network bridge in front of the unit, in raw mode: one TCP
// client at a time, the others refused while it stays. The unit's side keeps
// the serial line's pace; the bridge passes a reply on once all its bytes
// have come over the line, in one piece or, told to, in several.
#pragma once

#include <deque>
#include <random>

#include "inverter-sim/frontendoptions.h"
#include "inverter-sim/idledrop.h"
#include "inverter-sim/linkfrontend.h"
#include "inverter-sim/replysegments.h"
#include "inverter-sim/tcpaddress.h"
#include "inverter-sim/uniquefd.h"

namespace brevanto::sim {

class TcpBridge : public LinkFrontEnd {
public:
    // Listening from the start; throws std::system_error or
    // std::runtime_error when it cannot.
    TcpBridge(const TcpOptions& options, bool paced, uint64_t seed);

    pollfd watched() const override;
    void receive(SteadyTime now, std::vector<uint8_t>& fromPc) override;
    void send(std::vector<uint8_t> reply, SteadyTime start) override;
    std::optional<SteadyTime> nextDue() const override;
    void writeDue(SteadyTime now) override;
    void babble(std::span<const uint8_t> noise) override;
    void unplug() override;
    ConsoleRefusal plug() override;
    std::string address() const override { return tcpUrl(m_address); }

private:
    void takeClient(SteadyTime now);
    void readClient(SteadyTime now, std::vector<uint8_t>& fromPc);
    // The client gone: the bridge listens for the next.
    void dropClient();
    void passOnArrivedReplies(SteadyTime now);
    void writeSegments(SteadyTime now);
    // False when the client has no room, or has gone.
    bool writeToClient(std::span<const uint8_t> bytes, size_t& written);

    TcpAddress m_address;
    bool m_paced;
    bool m_split;
    UniqueFd m_listener;
    UniqueFd m_client;
    TransmitLine m_transmit;
    // What the bridge holds for the PC, in order, each piece not before its time.
    std::deque<ReplySegment> m_outbox;
    IdleDrop m_idle;
    std::mt19937 m_random;
    bool m_full = false;
};

}  // namespace brevanto::sim
