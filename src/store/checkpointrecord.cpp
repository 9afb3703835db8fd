/*
 * Keeps, in a State shared with the callbacks it hands out, the last line a file was given and
 * whether the current failures are journalled. A direct write records through written; a queued
 * one records its line at once in handedOver and settles it when the writer calls the returned
 * callback.
 */
#include "store/checkpointrecord.h"

namespace brevanto {

CheckpointRecord::CheckpointRecord(EventSink& events)
    : m_state(std::make_shared<State>(State{events, {}})) {}

bool CheckpointRecord::isNew(std::string_view line) const {
    return line != m_state->last;
}

void CheckpointRecord::written(std::string line) {
    m_state->last = std::move(line);
    m_state->failureReported = false;
}

BackgroundFileWriter::Done CheckpointRecord::handedOver(std::string line, std::string failureEvent,
                                                        std::function<void()> onWritten) {
    // Recorded before the outcome is known, so an unchanged line in the next minute is not queued
    // a second time.
    m_state->last = line;
    return
        [weak = std::weak_ptr<State>(m_state), line = std::move(line),
         failureEvent = std::move(failureEvent), onWritten = std::move(onWritten)](bool written) {
            const std::shared_ptr<State> state = weak.lock();
            if (!state) {
                return;
            }
            if (written) {
                state->failureReported = false;
                if (onWritten) {
                    onWritten();
                }
                return;
            }
            // Cleared only when no newer line has been recorded since, so a late failure does not
            // make a later line look unwritten.
            if (state->last == line) {
                state->last.clear();
            }
            state->failed(failureEvent);
        };
}

void CheckpointRecord::failed(std::string_view failureEvent) {
    m_state->failed(failureEvent);
}

void CheckpointRecord::State::failed(std::string_view failureEvent) {
    if (!failureReported) {
        failureReported = true;
        events.WriteEvent(failureEvent);
    }
}

}  // namespace brevanto
