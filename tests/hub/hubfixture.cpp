/*
 * Builds a hub for each test and observes it. start turns settings text into a hub and subscribes
 * recorders to its display, label and ReqByWeb listeners; serveUntil pumps the invoker's queue;
 * the event helpers read the hub's event list and log path.
 */
#include "hubfixture.h"

#include "support/waituntil.h"

namespace brevanto::testing {

void HubFixture::start(const std::string& ini) {
    std::string text = ini;
    if (sim) {
        // A placed simulator's link is appended as COM1, so placeSimulator must be called before
        // start.
        text += "\n[Ports]\nCOM1=" + sim->linkPath().string() + "\n";
    }
    hub = buildHub(invoker, text);
    commands = std::make_unique<WindowCommands>(*hub);
    m_subscriptions.push_back(hub->display().textsListeners().add(
        [this](const DisplayTexts& texts) { displays.push_back(texts); }));
    m_subscriptions.push_back(hub->display().labelsListeners().add(
        [this](const DisplayLabels& shown) { labels = shown; }));
    m_subscriptions.push_back(hub->reqByWeb().listeners().add(
        [this](bool checked) { reqByWebBoxes.push_back(checked); }));
}

SimProcess& HubFixture::placeSimulator() {
    sim = std::make_unique<SimProcess>();
    return *sim;
}

bool HubFixture::serveUntil(const std::function<bool()>& done) {
    return waitUntil(done, invoker);
}

std::vector<std::string> HubFixture::events() const {
    return hub->eventList().texts();
}

bool HubFixture::hasEvent(const std::string& suffix) const {
    for (const std::string& line : events()) {
        // Events are stored with a trailing space, so the suffix is matched with one space added.
        if (line.ends_with(suffix + " ")) {
            return true;
        }
    }
    return false;
}

std::filesystem::path HubFixture::eventFile() const {
    // The hub's event path is joined to the test's own directory.
    return dir.path() / hub->eventLog().currentPath();
}

}  // namespace brevanto::testing
