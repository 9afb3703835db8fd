// A unit that answers from a fixed table on a real pseudo-terminal at a
// chosen path: each command it knows gets its bytes, every time; any other
// gets nothing at all. The simulator refuses what it does not know, so an
// older unit that stays silent to a question is played by this one.
#pragma once

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "inverter-sim/linksymlink.h"
#include "inverter-sim/pseudoterminal.h"
#include "inverter-sim/uniquefd.h"

namespace brevanto::testing {

class ScriptedUnit {
public:
    using Answers = std::map<std::string, std::vector<uint8_t>>;

    ScriptedUnit(const std::filesystem::path& linkPath, Answers answers);
    ~ScriptedUnit();
    ScriptedUnit(const ScriptedUnit&) = delete;
    ScriptedUnit& operator=(const ScriptedUnit&) = delete;

    // The commands it has heard with a good check, in order.
    std::vector<std::string> heard() const;

private:
    void serve();
    void answer(const std::vector<uint8_t>& frame);

    sim::PseudoTerminal m_terminal;
    sim::LinkSymlink m_link;
    const Answers m_answers;  // never changes while the thread runs
    mutable std::mutex m_mutex;
    std::vector<std::string> m_heard;
    sim::UniqueFd m_stopRead;
    sim::UniqueFd m_stopWrite;
    std::thread m_thread;
};

}  // namespace brevanto::testing
