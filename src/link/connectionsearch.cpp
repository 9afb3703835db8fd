#include "link/connectionsearch.h"

#include <cerrno>

#include "link/inquiry.h"

namespace brevanto {
namespace {

constexpr const char* kOurProtocol = "PI30";
// The PI18 family names itself only by its frames.
constexpr const char* kOtherFamilyProtocol = "PI18";

// A good reply is "(", the text, two check bytes and a CR.
std::string replyText(const std::vector<uint8_t>& reply) {
    constexpr std::size_t kFrameBytes = 1 + 2 + 1;
    if (reply.size() < kFrameBytes) {
        return {};
    }
    return std::string(reply.begin() + 1, reply.end() - 3);
}

}  // namespace

ConnectionSearch::ConnectionSearch(InverterLink& link, LinkState& linkState, EventSink& events)
    : m_link(link), m_linkState(linkState), m_events(events) {}

void ConnectionSearch::write(const std::string& line, SearchLines lines) {
    if (lines == SearchLines::Written) {
        m_events.WriteEvent(line);
    }
}

bool ConnectionSearch::CheckInverter(SearchLines lines) {
    if (!m_linkState.connected()) {
        return false;
    }
    const InverterReply reply = m_link.query(InverterCommand::QID);
    if (!reply.sent) {
        // The protocol has written its send error line, if errors are shown.
        return false;
    }
    if (reply.valid) {
        m_linkState.setInverterSerial(replyText(reply.bytes));
    }
    write(reply.valid ? "Inverter connected." : "Inverter Not connected.", lines);
    return reply.valid;
}

// A unit of the PI18 family answers "QID" in its own frames, which fail the
// QID rules; it is told apart at once rather than taken for no inverter.
// One that answers "QID" as ours do says its protocol to "QPI", if it knows
// the question; the outcome lines are the manager's.
ConnectionSearch::UnitCheck ConnectionSearch::checkUnit(SearchLines lines) {
    if (!m_linkState.connected()) {
        return {};
    }
    const InverterReply reply = m_link.query(InverterCommand::QID);
    if (!reply.sent) {
        return {};
    }
    if (judgeInquiryReply(reply.count, reply.bytes).outcome == InquiryOutcome::OtherFamily) {
        m_linkState.setProtocolId(kOtherFamilyProtocol);
        return {ConnectOutcome::OtherProtocol, kOtherFamilyProtocol};
    }
    if (!reply.valid) {
        write("Inverter Not connected.", lines);
        return {};
    }
    m_linkState.setInverterSerial(replyText(reply.bytes));
    const std::optional<std::string> protocol = askProtocol();
    m_linkState.setProtocolId(protocol);
    if (protocol && *protocol != kOurProtocol) {
        return {ConnectOutcome::OtherProtocol, *protocol};
    }
    write("Inverter connected.", lines);
    return {ConnectOutcome::Connected, {}};
}

// Older units refuse "QPI", stay silent or answer it badly: they say nothing
// of their protocol, and are taken as speaking ours.
std::optional<std::string> ConnectionSearch::askProtocol() {
    const InquiryReply reply = m_link.inquire("QPI");
    switch (reply.outcome) {
        case InquiryOutcome::Answered:
            return protocolIdIn(reply.text);
        case InquiryOutcome::OtherFamily:
            return kOtherFamilyProtocol;
        case InquiryOutcome::NotSent:
        case InquiryOutcome::Refused:
        case InquiryOutcome::Silent:
        case InquiryOutcome::Garbled:
            return std::nullopt;
    }
    return std::nullopt;
}

ConnectResult ConnectionSearch::searchPorts(const PortMap& ports, SearchLines lines) {
    ConnectResult result;
    for (const int n : ports.portNumbers()) {
        if (std::optional<ConnectResult> found = tryPort(ports, n, lines, result)) {
            return std::move(*found);
        }
    }
    return result;
}

// A port that another program holds fails PortExists already, so it reads
// "Not Found."; "Busy." is left for a port taken between the two calls.
// The per-port lines keep the plain "COMn"; what the user can mend is kept
// for the manager's closing lines, once of each kind. A unit of another
// protocol ends the search too: it is the inverter, and what it speaks is
// what the owner needs to hear.
std::optional<ConnectResult> ConnectionSearch::tryPort(const PortMap& ports, int portNumber,
                                                       SearchLines lines, ConnectResult& result) {
    const std::string name = PortMap::portName(portNumber);
    const std::string path = ports.devicePath(portNumber);
    write("Trying port " + name + "...", lines);
    if (const int problem = m_link.portProblem(path); problem != 0) {
        write("Port " + name + " Not Found.", lines);
        noteTrouble(result, {name, path, problem}, ports.isMapped(portNumber));
        return std::nullopt;
    }
    // A bridge is only known to be there by connecting to it: a refusal
    // comes here, and is worth its own line when [Ports] names it.
    if (m_link.open(path) != 0) {
        const int problem = m_link.openProblem();
        write("Port " + name + (problem == EBUSY ? " Busy." : " Not Found."), lines);
        noteTrouble(result, {name, path, problem}, ports.isMapped(portNumber));
        return std::nullopt;
    }
    m_link.purge();
    UnitCheck check = checkUnit(lines);
    if (check.outcome != ConnectOutcome::NoInverter) {
        return ConnectResult{check.outcome, path, {}, std::move(check.otherProtocol)};
    }
    write("Port " + name + " Found but Inverter not connected.", lines);
    m_link.close();
    return std::nullopt;
}

// A serial port the user may not open hides every port of its kind, so one
// line says it; a device the owner put into [Ports] that is not there is
// the other thing worth a line. A default device that is absent is not news.
void ConnectionSearch::noteTrouble(ConnectResult& result, PortTrouble trouble, bool mapped) {
    const auto isDenied = [](int problem) { return problem == EACCES || problem == EPERM; };
    const bool denied = isDenied(trouble.problem);
    if (!denied && !mapped) {
        return;
    }
    for (const PortTrouble& noted : result.troubles) {
        if (isDenied(noted.problem) == denied) {
            return;
        }
    }
    result.troubles.push_back(std::move(trouble));
}

ConnectResult ConnectionSearch::openConfigured(const PortMap& ports, int portNumber,
                                               SearchLines lines) {
    const std::string path = ports.devicePath(portNumber);
    if (m_link.open(path) != 0) {
        return {ConnectOutcome::PortNotOpened,
                {},
                {{PortMap::portName(portNumber), path, m_link.openProblem()}},
                {}};
    }
    m_link.purge();
    UnitCheck check = checkUnit(lines);
    return {check.outcome, path, {}, std::move(check.otherProtocol)};
}

}  // namespace brevanto
