// The PC's end of the USB stand-in: the node opened as a program opens
// /dev/hidrawN, written and read in reports.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace brevanto::testing {

class HidClient {
public:
    // Throws if the node does not take the client.
    explicit HidClient(const std::filesystem::path& node);
    ~HidClient();
    HidClient(const HidClient&) = delete;
    HidClient& operator=(const HidClient&) = delete;

    // The command framed, written as output reports: report number 0 and
    // eight bytes, zero padded after the CR.
    void sendCommand(std::string_view command);
    // One message as it came; throws if none comes in time.
    std::vector<uint8_t> readReport();
    // Whether a report has come and waits to be read, now.
    bool readable() const;
    // Whether the node has gone from under the client rather than sending a
    // report; throws if neither comes in time.
    bool closedByNode();

private:
    int m_fd = -1;
};

// The error a client opening the node meets; 0 when it is taken.
int openError(const std::filesystem::path& node);

}  // namespace brevanto::testing
