/*
 * Keeps the journal's lines as shared, unchangeable strings in a LineSequence behind one mutex,
 * with an optional index from a line's key to the slots holding it, and a queue of steps for the
 * one follower. Every public change takes the lock, updates the lines, the index and the steps
 * together, then calls changed() once the lock is released, which raises the revision and calls
 * the listener. Steps pile up until takeChanges() hands them over. A whole replacement, or more
 * than kMostStepsKept steps waiting, turns them into one reset carrying the full list.
 */
#include "store/eventlist.h"

#include <algorithm>

namespace brevanto {
namespace {

// A follower this far behind starts again from the whole list: replaying
// the steps would cost more than taking the list.
constexpr std::size_t kMostStepsKept = 4096;

EventList::Line shared(std::string line) {
    return std::make_shared<const std::string>(std::move(line));
}

EventList::SharedLines sharedLines(EventList::Lines lines) {
    EventList::SharedLines shared;
    shared.reserve(lines.size());
    for (std::string& line : lines) {
        shared.push_back(std::make_shared<const std::string>(std::move(line)));
    }
    return shared;
}

}  // namespace

void EventList::append(std::string line) {
    {
        std::lock_guard lock(m_mutex);
        appendLocked(shared(std::move(line)));
    }
    changed();
}

void EventList::replaceAll(Lines lines) {
    // The strings are wrapped before the lock is taken, so the lock is not held for work that
    // grows with the number of lines.
    SharedLines replacement = sharedLines(std::move(lines));
    {
        std::lock_guard lock(m_mutex);
        resetLocked(std::move(replacement));
    }
    changed();
}

void EventList::clear() {
    replaceAll({});
}

void EventList::replaceFirst(std::size_t count, Lines lines) {
    SharedLines replacement = sharedLines(std::move(lines));
    {
        std::lock_guard lock(m_mutex);
        const SharedLines kept = m_lines.lines();
        const std::size_t gone = std::min(count, kept.size());
        replacement.insert(replacement.end(), kept.begin() + static_cast<std::ptrdiff_t>(gone),
                           kept.end());
        resetLocked(std::move(replacement));
    }
    changed();
}

void EventList::indexBy(KeyOf keyOf) {
    std::lock_guard lock(m_mutex);
    // Setting the same key function again costs no pass over the lines.
    if (m_keyOf != keyOf) {
        m_keyOf = keyOf;
        reindexLocked();
    }
}

bool EventList::moveToEnd(std::string_view key,
                          const std::function<std::string(std::string_view)>& rewrite) {
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_index.find(key);
        if (found == m_index.end()) {
            return false;
        }
        // The first line of the key is the one in the lowest slot.
        const LineSequence::Slot slot = found->second.front();
        // The rewrite runs before the index or the lines are touched, so if it throws, the list is
        // as it was.
        Line rewritten = shared(rewrite(*m_lines.inSlot(slot)));
        found->second.erase(found->second.begin());
        if (found->second.empty()) {
            m_index.erase(found);
        }
        // The removal is recorded at the row the line held before the append that follows, so a
        // follower replaying the steps in order ends up with the line at the end.
        const std::size_t row = m_lines.erase(slot);
        if (m_listener && !m_followerReset) {
            m_steps.push_back({false, row, nullptr});
        }
        appendLocked(std::move(rewritten));
        // Whenever compactIfSparse reports true, the index is rebuilt from the slots as they now
        // stand.
        if (m_lines.compactIfSparse()) {
            reindexLocked();
        }
    }
    changed();
    return true;
}

EventList::SharedLines EventList::snapshot(std::uint64_t* revision) const {
    std::lock_guard lock(m_mutex);
    // The revision is read under the same lock as the lines, so the two always describe the same
    // state.
    if (revision != nullptr) {
        *revision = m_revision;
    }
    return m_lines.lines();
}

std::uint64_t EventList::revision() const {
    std::lock_guard lock(m_mutex);
    return m_revision;
}

EventList::Lines EventList::texts() const {
    Lines texts;
    // Copying from a snapshot keeps the lock off the string copies.
    for (const Line& line : snapshot()) {
        texts.push_back(*line);
    }
    return texts;
}

std::size_t EventList::size() const {
    std::lock_guard lock(m_mutex);
    return m_lines.size();
}

void EventList::setChangeListener(std::function<void()> listener) {
    std::lock_guard lock(m_mutex);
    m_listener = std::move(listener);
    m_steps.clear();
    // A new listener starts from a reset to the whole list. Removing the listener leaves no reset
    // and no steps.
    m_followerReset = static_cast<bool>(m_listener);
}

EventList::Changes EventList::takeChanges() {
    std::lock_guard lock(m_mutex);
    Changes changes;
    // A reset and steps never come together: a pending reset swallows the steps.
    if (m_followerReset) {
        changes.reset = m_lines.lines();
        m_followerReset = false;
    } else {
        changes.steps.swap(m_steps);
    }
    return changes;
}

void EventList::appendLocked(Line line) {
    if (m_listener && !m_followerReset) {
        // The row is the size before the push. With 5 lines, the new line's step says row 5.
        m_steps.push_back({true, m_lines.size(), line});
        // The 4,097th waiting step discards them all for one reset.
        if (m_steps.size() > kMostStepsKept) {
            m_steps.clear();
            m_followerReset = true;
        }
    }
    indexLocked(m_lines.push_back(std::move(line)));
}

void EventList::resetLocked(SharedLines lines) {
    m_lines = LineSequence(std::move(lines));
    reindexLocked();
    m_steps.clear();
    // A reset is owed only when someone follows.
    m_followerReset = static_cast<bool>(m_listener);
}

void EventList::indexLocked(LineSequence::Slot slot) {
    if (m_keyOf == nullptr) {
        return;
    }
    if (const auto key = m_keyOf(*m_lines.inSlot(slot))) {
        // Slots only grow here, so each key's slots stay in order.
        auto found = m_index.find(*key);
        if (found == m_index.end()) {
            found = m_index.emplace(std::string(*key), std::vector<LineSequence::Slot>{}).first;
        }
        found->second.push_back(slot);
    }
}

void EventList::reindexLocked() {
    m_index.clear();
    // Slots are visited in ascending order, so each key's list stays sorted and its front() is the
    // lowest slot.
    m_lines.forEachInSlotOrder([this](LineSequence::Slot slot, const Line&) { indexLocked(slot); });
}

void EventList::changed() {
    std::function<void()> listener;
    {
        std::lock_guard lock(m_mutex);
        ++m_revision;
        // The listener is copied under the lock and called after it, so a listener that calls back
        // into the list does not deadlock, and a concurrent setChangeListener cannot destroy the
        // function while it is running.
        listener = m_listener;
    }
    if (listener) {
        listener();
    }
}

}  // namespace brevanto
