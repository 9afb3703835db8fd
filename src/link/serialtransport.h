// The RS-232 line: one terminal device opened exclusively, raw 2400 baud 8N1
// without flow control. poll() keeps the time-outs, and the driver's error
// counts tell a framing or parity error on the line.
#pragma once

#include <string>
#include <vector>

#include "link/lineerrormonitor.h"
#include "link/linktransport.h"

namespace brevanto {

class SerialTransport final : public LinkTransport {
public:
    // `lineErrors` outlives the transport: whoever owns the port keeps it.
    explicit SerialTransport(LineErrorMonitor& lineErrors);
    ~SerialTransport() override;
    SerialTransport(const SerialTransport&) = delete;
    SerialTransport& operator=(const SerialTransport&) = delete;

    int problem(const std::string& name) const override;
    int open(const std::string& name) override;
    // "Errore BuildCommDCB" when the device is no terminal, "Errore
    // setcommstate" when it refused the line settings.
    std::vector<std::string> configurationFailures() const override {
        return m_configurationFailures;
    }
    void close() override;
    bool isOpen() const override { return m_fd >= 0; }

    int writeSome(const std::uint8_t* data, int count, int timeoutMs) override;
    int readSome(std::uint8_t* buffer, int room, int timeoutMs) override;
    void purge() override;

    int error() const override { return m_error; }
    const std::string& lostReason() const override { return m_lostReason; }
    LineErrorMonitor::State checkLineErrors() override;
    int firstByteTimeoutMs() const override;

private:
    void configureLine();
    int fail(int error);

    LineErrorMonitor& m_lineErrors;
    std::vector<std::string> m_configurationFailures;
    int m_fd = -1;
    int m_error = 0;
    std::string m_lostReason;
};

}  // namespace brevanto
