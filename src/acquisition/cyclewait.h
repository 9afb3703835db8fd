// What the reading thread waited for before a cycle. The measuring interval
// is the program's own rhythm, so a reading long overdue means something went
// wrong; in the "Read variables only when requested by web" mode the thread
// waits for a request on purpose, however long that takes.
#pragma once

namespace brevanto {

enum class CycleWait {
    Interval,  // the first cycle, or the next one after the measuring interval
    Request,   // a wake-up after the thread waited for a web request, and nothing else
};

}  // namespace brevanto
