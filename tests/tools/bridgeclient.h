// The PC's end of a network bridge: a plain TCP client on loopback, as a
// program talks to a bridge in raw mode.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace brevanto::testing {

class BridgeClient {
public:
    struct Reply {
        std::vector<uint8_t> bytes;  // up to and including the CR
        int receives = 0;            // the recv calls it took
    };

    // Throws if the bridge does not take the connection.
    explicit BridgeClient(int port);
    ~BridgeClient();
    BridgeClient(const BridgeClient&) = delete;
    BridgeClient& operator=(const BridgeClient&) = delete;

    void send(std::span<const uint8_t> bytes);
    // The command in a frame with its check and CR.
    void sendCommand(std::string_view command);
    // Throws if no CR comes in time.
    Reply readReply();
    // What one recv gets once something has come; throws if nothing comes
    // in time.
    std::vector<uint8_t> receiveOnce();
    // Whether anything has come and waits to be read, now.
    bool readable() const;
    // Whether the bridge has ended the connection (end of file or a reset),
    // rather than sending something; throws if neither comes in time.
    bool closedByBridge();

private:
    int m_fd = -1;
    std::vector<uint8_t> m_received;
};

// The error a connect to the port on loopback meets; 0 when it is taken.
int connectError(int port);

}  // namespace brevanto::testing
