// Which of the inverter's problems are on, as far as the journal has said:
// its line of an ended problem says that one ended, not whether it was a
// fault or a warning, so the notices tell it from what came on before.
// Main thread.
#pragma once

#include <vector>

#include "store/tdati.h"

namespace brevanto {

class OpenProblems {
public:
    // A fault (NoticeTopic::Faults) or a warning (NoticeTopic::Warnings)
    // came on.
    void cameOn(NoticeTopic topic);
    // The topics a problem that ended goes with: its own while problems of
    // one of the two alone are on. With both on, or none known (the program
    // started after it came on), both: whoever was told of the start hears
    // of the end.
    std::vector<NoticeTopic> ended();

private:
    int m_faults = 0;
    int m_warnings = 0;
    // Ends that could not be told apart. Until as many problems have ended
    // as were on, which ones are still on cannot be told either.
    int m_unknownEnds = 0;
};

}  // namespace brevanto
