#include "hub/statefeed.h"

#include <utility>

#include "publish/mqttpayloads.h"
#include "store/settingsintervals.h"

namespace brevanto {

StateFeed::StateFeed(MainDisplay& display, const LinkState& linkState,
                     const InverterKnowledge& knowledge, std::function<std::int32_t()> refreshWeb,
                     DurableEnergies durableEnergies)
    : m_linkState(linkState),
      m_knowledge(knowledge),
      m_refreshWeb(std::move(refreshWeb)),
      m_durableEnergies(std::move(durableEnergies)),
      m_shown(display.shownListeners().add([this](const Reading& shown) { update(shown); })),
      m_labels(display.labelsListeners().add([this](const DisplayLabels&) { takeRefresh(); })),
      m_factsChanged(knowledge.addChangeListener([this] { takeFacts(); })) {
    update(display.shown());
    takeFacts();
}

void StateFeed::takeFacts() {
    InverterFacts facts = m_knowledge.facts();
    std::lock_guard lock(m_mutex);
    m_facts = std::move(facts);
}

// The same state the broker is sent for this reading, inverter and all.
void StateFeed::update(const Reading& shown) {
    // Before the first reading (at the hub's construction too, before the
    // files are read) there are no energies to give out but zeros.
    const ComputedValues energies =
        m_durableEnergies && shown.readAt ? m_durableEnergies(shown.computed) : shown.computed;
    PublishedState state = publishedState(
        shown, energies, inverterTopicId(m_linkState.inverterSerial(), m_linkState.testMode()));
    withFacts(state, m_knowledge.facts());
    takeRefresh();
    std::lock_guard lock(m_mutex);
    m_state = std::move(state);
}

void StateFeed::takeRefresh() {
    m_refreshSeconds = m_refreshWeb ? brevanto::refreshSeconds(m_refreshWeb()) : 0;
}

std::string StateFeed::json() const {
    PublishedState state;
    InverterFacts facts;
    {
        std::lock_guard lock(m_mutex);
        state = m_state;
        facts = m_facts;
    }
    state.link = m_linkState.phase();
    return stateMessage(state, facts);
}

}  // namespace brevanto
