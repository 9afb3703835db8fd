// A serial-to-network bridge next to the unit, in transparent mode: the
// line's bytes over one persistent TCP connection ("tcp://host:port").
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/linktransport.h"

namespace brevanto {

struct BridgeTiming {
    // A bridge on the LAN connects in hundredths of a second.
    std::chrono::milliseconds connectTimeout{3000};
    // After this long without traffic a bridge may lose the first command.
    std::chrono::milliseconds idleThreshold{60000};
};

// "tcp://host:port": a host name, an IPv4 literal or an IPv6 one in brackets.
struct BridgeAddress {
    std::string host;
    std::string port;
};
std::optional<BridgeAddress> parseBridgeName(std::string_view name);

class TcpTransport final : public LinkTransport {
public:
    // Bridges answer within about 0.7 s.
    static constexpr int kFirstByteTimeoutMs = 1500;

    explicit TcpTransport(BridgeTiming timing = {});
    ~TcpTransport() override;
    TcpTransport(const TcpTransport&) = delete;
    TcpTransport& operator=(const TcpTransport&) = delete;

    // 0 for any well-formed name, EINVAL for a malformed one: trying it
    // would take the bridge's only client slot from whoever holds it.
    int problem(const std::string& name) const override;
    // EINVAL for a malformed name, else the connect's errno (ECONNREFUSED,
    // ETIMEDOUT, EHOSTUNREACH for a host name that does not resolve, ...).
    // A host name is looked up before the connect's time-out starts.
    int open(const std::string& name) override;
    void close() override;
    bool isOpen() const override { return m_fd >= 0; }

    int writeSome(const std::uint8_t* data, int count, int timeoutMs) override;
    // What has come, however the bridge cut the reply into segments.
    int readSome(std::uint8_t* buffer, int room, int timeoutMs) override;
    void purge() override;

    int error() const override { return m_error; }
    const std::string& lostReason() const override { return m_lostReason; }
    bool endsAtCarriageReturn() const override { return true; }
    int firstByteTimeoutMs() const override { return kFirstByteTimeoutMs; }
    // Sends the command once more when it went out after an idle spell and
    // nothing at all came back.
    bool resendAfterSilence() override;

private:
    void beginCommand();
    int sendSome(const std::uint8_t* data, int count, int timeoutMs);
    int fail(int error);

    BridgeTiming m_timing;
    int m_fd = -1;
    int m_error = 0;
    std::string m_lostReason;
    std::chrono::steady_clock::time_point m_lastTraffic;
    // The command being answered: what was written since the last read.
    std::vector<std::uint8_t> m_command;
    bool m_readSinceWrite = true;
    bool m_commandAfterIdle = false;
    bool m_answered = false;
    bool m_resent = false;
};

}  // namespace brevanto
