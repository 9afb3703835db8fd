// Mode letters the program has no words for: a unit that sends one sends it
// every cycle, so the journal hears of each letter once a run.
#pragma once

#include <bitset>

#include "link/inverterprotocol.h"
#include "platform/eventsink.h"

namespace brevanto {

class UnknownModeLetters {
public:
    explicit UnknownModeLetters(EventSink& events) : m_events(events) {}

    // A status exchange's reply: one that failed (or was never asked, in
    // test mode) or that names a known letter passes unremarked.
    void note(const InverterReply& status);

private:
    EventSink& m_events;
    std::bitset<256> m_told;
};

}  // namespace brevanto
