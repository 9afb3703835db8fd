// Finding the inverter: open the configured port, or try COM1..COM30 (the
// serial ports, then the unit's USB port) and the further ports [Ports]
// names (network bridges) in turn; prove with "QID" that an inverter
// answers, and with "QPI" that it speaks the program's protocol. It touches
// only the link, the link state and the event sink, all safe from any
// thread, so a search can leave the main thread without its event lines
// changing order.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "link/inverterlink.h"
#include "link/linkstate.h"
#include "link/portmap.h"
#include "platform/eventsink.h"

namespace brevanto {

// The connect's result codes, with their historic values.
enum class ConnectOutcome {
    Connected = 0,       // a port is open and an inverter answered
    NoInverter = 1,      // the configured port opened, but nothing answered (now closed)
    PortNotOpened = -1,  // the configured port could not be opened
    NothingFound = -2,   // the search found no inverter on any port
    OtherProtocol = 2,   // an inverter answered that speaks another protocol (port left open)
};

// A reconnect that keeps failing writes its per-port lines only on its first
// attempt; the later ones drop them, and the manager writes one line instead.
enum class SearchLines { Written, Dropped };

// A device that could not be opened, for the user to mend: the port's name
// ("COM3"), its device and the errno of the failed open.
struct PortTrouble {
    std::string portName;
    std::string path;
    int problem = 0;

    bool operator==(const PortTrouble&) const = default;
};

struct ConnectResult {
    ConnectOutcome outcome = ConnectOutcome::NothingFound;
    std::string openedPath;  // the device left open when Connected
    // Why no port was opened: the configured device, or what the search met
    // that the user can mend (the first device the user may not open, the
    // first device [Ports] names that does not exist).
    std::vector<PortTrouble> troubles;
    // OtherProtocol: what the unit speaks instead ("PI18", "PI34").
    std::string otherProtocol;
};

class ConnectionSearch {
public:
    // The link state must show "Disconnect" while a search runs, or the
    // link's gate keeps "QID" off the line.
    ConnectionSearch(InverterLink& link, LinkState& linkState, EventSink& events);

    // One "QID": true when an inverter answered, whose serial number the
    // link state then keeps. Writes its result line, but nothing at all
    // while disconnected or when the frame could not be sent.
    bool CheckInverter(SearchLines lines = SearchLines::Written);
    // The map's ports in order, stopping at the first where an inverter
    // answers, whichever protocol it speaks. Only one link is ever open: a
    // unit must not be spoken to over USB and RS-232 at once.
    ConnectResult searchPorts(const PortMap& ports, SearchLines lines = SearchLines::Written);
    ConnectResult openConfigured(const PortMap& ports, int portNumber,
                                 SearchLines lines = SearchLines::Written);

private:
    // What the check of an open port found: Connected, NoInverter or
    // OtherProtocol, with the protocol.
    struct UnitCheck {
        ConnectOutcome outcome = ConnectOutcome::NoInverter;
        std::string otherProtocol;
    };

    UnitCheck checkUnit(SearchLines lines);
    std::optional<std::string> askProtocol();
    // The search's result when it ends at this port.
    std::optional<ConnectResult> tryPort(const PortMap& ports, int portNumber, SearchLines lines,
                                         ConnectResult& result);
    static void noteTrouble(ConnectResult& result, PortTrouble trouble, bool mapped);
    void write(const std::string& line, SearchLines lines);

    InverterLink& m_link;
    LinkState& m_linkState;
    EventSink& m_events;
};

}  // namespace brevanto
