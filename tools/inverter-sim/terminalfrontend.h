// The serial port: a pseudo-terminal the PC opens as it would the RS-232
// adapter, the reply's bytes handed over one by one as the UART receives
// them.
#pragma once

#include <filesystem>

#include "inverter-sim/linkfrontend.h"
#include "inverter-sim/pluggedterminal.h"

namespace brevanto::sim {

class TerminalFrontEnd : public LinkFrontEnd {
public:
    // Plugged in from the start; throws as PluggedTerminal does.
    TerminalFrontEnd(std::filesystem::path linkPath, bool paced);

    pollfd watched() const override;
    void receive(SteadyTime now, std::vector<uint8_t>& fromPc) override;
    void send(std::vector<uint8_t> reply, SteadyTime start) override;
    std::optional<SteadyTime> nextDue() const override;
    void writeDue(SteadyTime now) override;
    void babble(std::span<const uint8_t> noise) override;
    void unplug() override;
    ConsoleRefusal plug() override;
    std::string address() const override { return m_linkPath.string(); }

private:
    std::filesystem::path m_linkPath;
    bool m_paced;
    PluggedTerminal m_terminal;
    TransmitLine m_transmit;
    bool m_full = false;
};

}  // namespace brevanto::sim
