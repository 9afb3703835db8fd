/*
 * Stands in for the unit's USB port: a listening seqpacket socket at the node path, beside sysfs
 * entries for the unit and, for the object's whole life, for the other device. The one accepted
 * client's writes become serial bytes in receive. Replies queue in a TransmitLine chunked at eight
 * bytes, and writeDue sends each due chunk as one report. m_full, set when a send would block,
 * makes watched ask for POLLOUT and makes nextDue give none. Unplug drops queued replies; plug
 * reappears at the next node.
 */
#include "inverter-sim/hidstandin.h"

#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <iostream>
#include <stdexcept>
#include <system_error>

#include "inverter-sim/hidreports.h"
#include "inverter-sim/listeningsocket.h"

namespace fs = std::filesystem;

namespace brevanto::sim {
namespace {

int nextNode(int node) {
    ++node;
    // From node 8 the next is 10, since 9 belongs to the other device.
    return node == kOtherHidNode ? node + 1 : node;
}

// A node left by an earlier run is replaced; anything else there is
// somebody's and stays.
void clearNodePath(const fs::path& path) {
    std::error_code error;
    // symlink_status does not follow a symlink, and a symlink is no socket, so one is refused. A
    // status that cannot be read counts as nothing there.
    const fs::file_status status = fs::symlink_status(path, error);
    if (!fs::exists(status)) {
        return;
    }
    if (!fs::is_socket(status)) {
        throw std::runtime_error(path.string() + " exists and is not a socket; not replacing it");
    }
    fs::remove(path);
}

}  // namespace

HidStandIn::HidStandIn(const HidOptions& options, bool paced)
    : m_root(options.directory),
      m_node(options.firstNode),
      m_paced(paced),
      m_lostReport(options.lostReport),
      m_otherDevice(m_root, kOtherHidNode, otherDeviceIdentity()),
      m_transmit(paced, kReportBytes) {
    appear();
}

HidStandIn::~HidStandIn() {
    disappear();
}

void HidStandIn::appear() {
    m_unitEntry.emplace(m_root, m_node, unitIdentity());
    fs::create_directories(m_root / "dev");
    clearNodePath(nodePath());
    listen();
}

void HidStandIn::disappear() {
    m_client.reset();
    m_listener.reset();
    // Only a node that appeared has a socket file to remove. The error code keeps remove from
    // throwing, which matters in the destructor.
    if (m_unitEntry) {
        std::error_code error;
        fs::remove(nodePath(), error);
        m_unitEntry.reset();
    }
}

void HidStandIn::listen() {
    m_listener = listenSeqpacket(nodePath());
}

pollfd HidStandIn::watched() const {
    if (m_client.valid()) {
        // POLLOUT is asked for only after a report found no room, so the loop is not woken by a
        // writable socket while nothing waits on it.
        return {m_client.get(), static_cast<short>(POLLIN | (m_full ? POLLOUT : 0)), 0};
    }
    return {m_listener.get(), POLLIN, 0};
}

void HidStandIn::receive(SteadyTime /*now*/, std::vector<uint8_t>& fromPc) {
    // Room may have come; a report that finds none says so again.
    m_full = false;
    if (!m_client.valid()) {
        takeClient();
    }
    if (m_client.valid()) {
        readClient(fromPc);
    }
}

// While one client stays, the node stops listening, so others are refused.
void HidStandIn::takeClient() {
    UniqueFd client = acceptClient(m_listener.get());
    if (client.valid()) {
        m_client = std::move(client);
        m_listener.reset();
    }
}

void HidStandIn::readClient(std::vector<uint8_t>& fromPc) {
    std::array<uint8_t, 64> message{};
    for (;;) {
        const ssize_t n =
            ::recv(m_client.get(), message.data(), message.size(), MSG_DONTWAIT | MSG_TRUNC);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno == EAGAIN) {
            return;
        }
        if (n <= 0) {
            dropClient();
            return;
        }
        const size_t length = static_cast<size_t>(n);
        const auto bytes =
            reportedBytes(std::span(message).first(std::min(length, message.size())));
        // A bad write is logged and skipped, and the loop goes on draining the client's later
        // messages.
        if (!bytes || length > message.size()) {
            // The unit would take no such write; say so to whoever debugs a client.
            std::cerr << "brevanto-sim: a write of " << length
                      << " bytes is no report (0x00 and 1 to 8 bytes); dropped\n";
            continue;
        }
        fromPc.insert(fromPc.end(), bytes->begin(), bytes->end());
    }
}

// The node listens again at the same path for the next client.
void HidStandIn::dropClient() {
    m_client.reset();
    m_full = false;
    std::error_code error;
    // The old socket file must go before listen can bind the same path again.
    fs::remove(nodePath(), error);
    listen();
}

void HidStandIn::send(std::vector<uint8_t> reply, SteadyTime start) {
    m_transmit.send(std::move(reply), start);
}

std::optional<SteadyTime> HidStandIn::nextDue() const {
    return m_full ? std::nullopt : m_transmit.nextDue();
}

// Reports that come while nobody holds the node open are lost, as a
// hidraw node keeps them only for its readers.
void HidStandIn::writeDue(SteadyTime now) {
    while (!m_full) {
        const std::span<const uint8_t> due = m_transmit.due(now);
        if (due.empty()) {
            return;
        }
        const std::span<const uint8_t> chunk = due.first(std::min(due.size(), kReportBytes));
        // The report's number within its reply: with 8 bytes already written, this chunk is report
        // 2.
        const int number = static_cast<int>(m_transmit.writtenOfReply() / kReportBytes) + 1;
        if (m_client.valid() && number != m_lostReport && !sendReport(chunk)) {
            return;
        }
        // A chunk counts as written even when it is skipped as the lost report or for lack of a
        // client, so pacing and the later reports go on.
        m_transmit.written(chunk.size());
    }
}

bool HidStandIn::sendReport(std::span<const uint8_t> bytes) {
    const HidReport report = inputReport(bytes);
    for (;;) {
        const ssize_t n =
            ::send(m_client.get(), report.data(), report.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno == EAGAIN) {
            // The chunk stays unwritten in m_transmit and is tried again once room comes.
            m_full = true;
            return false;
        }
        if (n < 0) {
            // Any other failure drops the client. Returning true lets the chunk count as written,
            // and with no client left the rest of the reply is discarded.
            dropClient();
        }
        return true;
    }
}

// Noise as the reports it would fill; what finds no room is lost.
void HidStandIn::babble(std::span<const uint8_t> noise) {
    for (size_t start = 0; m_client.valid() && start < noise.size(); start += kReportBytes) {
        const HidReport report = inputReport(noise.subspan(start));
        [[maybe_unused]] const ssize_t n =
            ::send(m_client.get(), report.data(), report.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    }
}

void HidStandIn::unplug() {
    disappear();
    // A fresh line forgets the replies still queued, so none reach a client after plugging back.
    m_transmit = TransmitLine(m_paced, kReportBytes);
    m_full = false;
}

ConsoleRefusal HidStandIn::plug() {
    if (m_unitEntry) {
        return std::nullopt;
    }
    // The number advances before appear, so a failed plug leaves m_node moved on and the next
    // attempt tries the node after it.
    m_node = nextNode(m_node);
    try {
        appear();
    } catch (const std::exception& error) {
        disappear();
        return error.what();
    }
    return std::nullopt;
}

}  // namespace brevanto::sim
