// The unit's USB port, stood in for where no real hidraw node can be made:
// a sysfs-like tree under a root directory that names the unit's USB ID, and
// at ROOT/dev/hidrawN a Unix socket that keeps message boundaries as the
// node keeps its reports. One client at a time; 8-byte reports both ways,
// the replies' reports paced as the unit's serial line delivers them.
#pragma once

#include <filesystem>
#include <optional>

#include "inverter-sim/frontendoptions.h"
#include "inverter-sim/hidsysfsentry.h"
#include "inverter-sim/linkfrontend.h"
#include "inverter-sim/uniquefd.h"

namespace brevanto::sim {

class HidStandIn : public LinkFrontEnd {
public:
    // Plugged in from the start, at the first node; throws std::system_error
    // or std::filesystem::filesystem_error when the tree or the node cannot
    // be made, std::runtime_error when somebody's file is in the node's way.
    HidStandIn(const HidOptions& options, bool paced);
    // Takes the node and the tree's entries away.
    ~HidStandIn() override;
    HidStandIn(const HidStandIn&) = delete;
    HidStandIn& operator=(const HidStandIn&) = delete;

    pollfd watched() const override;
    void receive(SteadyTime now, std::vector<uint8_t>& fromPc) override;
    void send(std::vector<uint8_t> reply, SteadyTime start) override;
    std::optional<SteadyTime> nextDue() const override;
    void writeDue(SteadyTime now) override;
    void babble(std::span<const uint8_t> noise) override;
    void unplug() override;
    // Back as the next node, as the kernel numbers a device plugged again.
    ConsoleRefusal plug() override;
    std::string address() const override { return nodePath().string(); }

private:
    std::filesystem::path nodePath() const { return hidNodePath(m_root, m_node); }
    void appear();
    void disappear();
    void listen();
    void takeClient();
    void readClient(std::vector<uint8_t>& fromPc);
    void dropClient();
    // False when the client has no room for it.
    bool sendReport(std::span<const uint8_t> bytes);

    std::filesystem::path m_root;
    int m_node;
    bool m_paced;
    std::optional<int> m_lostReport;
    HidSysfsEntry m_otherDevice;
    std::optional<HidSysfsEntry> m_unitEntry;
    UniqueFd m_listener;
    UniqueFd m_client;
    TransmitLine m_transmit;
    bool m_full = false;
};

}  // namespace brevanto::sim
