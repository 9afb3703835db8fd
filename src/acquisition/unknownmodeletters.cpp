/*
 * Warns in the journal about a valid status reply whose mode letter isKnownModeLetter does not
 * accept, once for each distinct letter, keeping the letters already told in a 256-bit set.
 */
#include "acquisition/unknownmodeletters.h"

#include <string>

#include "acquisition/operatingstate.h"

namespace brevanto {

void UnknownModeLetters::note(const InverterReply& status) {
    if (!status.valid) {
        return;
    }
    const auto letter = static_cast<char>(status.bytes.at(1));  // "(" + letter + check + CR
    // Going through unsigned char makes a byte above 127 index 128 to 255 of the set rather than a
    // negative position.
    const auto index = static_cast<unsigned char>(letter);
    if (isKnownModeLetter(letter) || m_told.test(index)) {
        return;
    }
    m_told.set(index);
    m_events.WriteEvent(EventLevel::Warning,
                        "Inverter mode letter " + shownModeLetter(letter) + " is not known.");
}

}  // namespace brevanto
