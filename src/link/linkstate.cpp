/*
 * Every getter and setter takes the one mutex, so the reading thread and the main thread never see
 * a field half written, and getters return copies rather than references into guarded state. The
 * five setters of shown fields go through change, which edits under the lock and then tells
 * listeners after releasing it. The serial and the protocol id are stored under the same lock but
 * tell no one.
 */
#include "link/linkstate.h"

namespace brevanto {

// All shown fields come from one lock, so phase and captions agree with each other; separate
// getter calls could straddle a change made between them.
LinkState::Snapshot LinkState::snapshot() const {
    std::lock_guard lock(m_mutex);
    return m_state;
}

LinkPhase LinkState::phase() const {
    std::lock_guard lock(m_mutex);
    return m_state.phase;
}

bool LinkState::connected() const {
    std::lock_guard lock(m_mutex);
    return m_state.connected();
}

bool LinkState::testMode() const {
    std::lock_guard lock(m_mutex);
    return m_state.testChecked;
}

std::string LinkState::labelCaption() const {
    std::lock_guard lock(m_mutex);
    return m_state.labelCaption;
}

std::string LinkState::inverterSerial() const {
    std::lock_guard lock(m_mutex);
    return m_inverterSerial;
}

std::optional<std::string> LinkState::protocolId() const {
    std::lock_guard lock(m_mutex);
    return m_protocolId;
}

void LinkState::setPhase(LinkPhase phase) {
    change([phase](Snapshot& s) { s.phase = phase; });
}

void LinkState::setLabelCaption(std::string caption) {
    // The lambda runs inside change before this returns, so capturing caption by reference and
    // moving from it stays within its lifetime.
    change([&caption](Snapshot& s) { s.labelCaption = std::move(caption); });
}

void LinkState::setConnectEnabled(bool enabled) {
    change([enabled](Snapshot& s) { s.connectEnabled = enabled; });
}

void LinkState::setTestChecked(bool checked) {
    change([checked](Snapshot& s) { s.testChecked = checked; });
}

void LinkState::setTestEnabled(bool enabled) {
    change([enabled](Snapshot& s) { s.testEnabled = enabled; });
}

// Nothing the window shows: no change to tell.
void LinkState::setInverterSerial(std::string serial) {
    std::lock_guard lock(m_mutex);
    m_inverterSerial = std::move(serial);
}

// Like the serial, a protocol change sends no notification; a listener that shows it must read it
// on some other change.
void LinkState::setProtocolId(std::optional<std::string> protocolId) {
    std::lock_guard lock(m_mutex);
    m_protocolId = std::move(protocolId);
}

void LinkState::change(const std::function<void(Snapshot&)>& edit) {
    {
        std::lock_guard lock(m_mutex);
        edit(m_state);
    }
    // Notifying after the lock is released lets a listener call snapshot() or any getter without
    // deadlocking on the non-recursive mutex. It fires even when the edit left the state as it
    // was.
    m_changes.notify();
}

}  // namespace brevanto
