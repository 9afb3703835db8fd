// How often the setting commands have written the simulated unit's EEPROM.
// Every setter the unit takes is one write; one that sets the value already
// held wears the EEPROM for nothing, which a careful monitor never causes.
// Changes at the panel are the owner's, not the monitor's, and not counted.
#pragma once

#include <cstdint>
#include <string>

namespace brevanto::sim {

struct EepromWrites {
    uint64_t writes = 0;     // every setter answered "(ACK"
    uint64_t unchanged = 0;  // those of them that set the value already held

    void add(bool changed);

    bool operator==(const EepromWrites&) const = default;
};

// "eeprom writes=N unchanged=M": the console's answer and the line the
// simulator leaves on standard error when it ends.
std::string eepromWritesLine(const EepromWrites& count);

}  // namespace brevanto::sim
