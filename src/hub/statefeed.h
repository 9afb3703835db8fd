// What "/api/state" answers and the "/Chart" page shows of the present: the
// reading the panels show, as the broker's state message makes it (one
// function for both, so a script, Home Assistant and the page never read
// two different objects), and how often the pages refresh. The main thread
// copies both at every refresh of the display; a connection thread renders
// the JSON from that copy under the lock, with the link's phase as it is at
// the request, so a request never waits for the main thread and a link lost
// since the last reading says so.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "acquisition/inverterknowledge.h"
#include "hub/maindisplay.h"
#include "link/linkstate.h"
#include "platform/listeners.h"
#include "publish/publishedstate.h"

namespace brevanto {

class StateFeed {
public:
    // A reading's energies as a restart would resume them.
    using DurableEnergies = std::function<ComputedValues(const ComputedValues&)>;

    // Main thread. `refreshWeb` gives the live [Main] RefreshWeb there.
    StateFeed(MainDisplay& display, const LinkState& linkState, const InverterKnowledge& knowledge,
              std::function<std::int32_t()> refreshWeb, DurableEnergies durableEnergies);
    StateFeed(const StateFeed&) = delete;
    StateFeed& operator=(const StateFeed&) = delete;

    // Any thread: the state message of the reading shown last.
    std::string json() const;
    // Any thread: how often a page asks for it again, in seconds; 0 never.
    int refreshSeconds() const { return m_refreshSeconds; }

private:
    void update(const Reading& shown);
    void takeRefresh();
    void takeFacts();

    const LinkState& m_linkState;
    const InverterKnowledge& m_knowledge;
    std::function<std::int32_t()> m_refreshWeb;
    DurableEnergies m_durableEnergies;
    mutable std::mutex m_mutex;
    PublishedState m_state;
    InverterFacts m_facts;
    std::atomic<int> m_refreshSeconds{0};
    Subscription m_shown;
    // The refresh is written with the labels when the settings are applied.
    Subscription m_labels;
    Subscription m_factsChanged;
};

}  // namespace brevanto
