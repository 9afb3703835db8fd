// A simulated unit asked in-process, frame by frame as a client asks it, and
// changed line by line as its console is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inverter-sim/localinstant.h"
#include "inverter-sim/responder.h"
#include "inverter-sim/unitprofile.h"

namespace brevanto::sim {

using Bytes = std::vector<uint8_t>;

// What the responder hears: the command frame without its CR.
Bytes received(std::string_view command);
std::vector<std::string> blankSeparated(std::string_view text);

class AskedUnit {
public:
    explicit AskedUnit(const UnitProfile& profile = {}) : m_responder(1, profile) {}

    // The reply's bytes; none when the unit stays silent.
    std::optional<Bytes> frame(std::string_view command, const LocalInstant& at = {});
    // The text between "(" and a right check; a test failure when the reply
    // is no such frame.
    std::string payload(std::string_view command, const LocalInstant& at = {});
    // A console line carried out as the simulator does: "ok" or "error ...".
    std::string console(std::string_view line);
    // QPIGS device-status bit b6, configuration changed.
    bool configurationChanged();

    Responder& responder() { return m_responder; }

private:
    Responder m_responder;
};

}  // namespace brevanto::sim
