/*
 * Records every message, warning (with its caption) and question in lists guarded by one mutex, so
 * a test can read back what was prompted. Questions are answered from a queue the test fills. Both
 * warning entry points go through warn, and both question entry points go through answer, so each
 * list keeps the order of the calls. The getters return copies taken under the lock, so a test
 * reads a consistent snapshot even while another thread is still prompting.
 */
#include "support/recordingprompts.h"

namespace brevanto::testing {

void RecordingPrompts::showMessage(std::string_view text) {
    std::lock_guard lock(m_mutex);
    m_messages.emplace_back(text);
}

void RecordingPrompts::showWarning(std::string_view text) {
    warn("Brevanto", text);
}

void RecordingPrompts::showCaptionedWarning(std::string_view caption, std::string_view text) {
    warn(caption, text);
}

void RecordingPrompts::warn(std::string_view caption, std::string_view text) {
    std::function<void()> whileShown;
    {
        std::lock_guard lock(m_mutex);
        m_warnings.emplace_back(text);
        m_warningCaptions.emplace_back(caption);
        whileShown = m_whileWarningShown;
    }
    // The callback is copied under the lock and run after the lock is released, so the callback
    // may itself show a warning or queue an answer without locking the mutex a second time.
    if (whileShown) {
        whileShown();
    }
}

void RecordingPrompts::setWhileWarningShown(std::function<void()> whileShown) {
    std::lock_guard lock(m_mutex);
    m_whileWarningShown = std::move(whileShown);
}

PromptAnswer RecordingPrompts::ask(std::string_view question) {
    return answer(question);
}

PromptAnswer RecordingPrompts::confirm(std::string_view question) {
    return answer(question);
}

PromptAnswer RecordingPrompts::answer(std::string_view question) {
    std::lock_guard lock(m_mutex);
    m_questions.emplace_back(question);
    // An empty queue answers Yes, so a test that queues nothing gets a yes to every question.
    if (m_answers.empty()) {
        return PromptAnswer::Yes;
    }
    const PromptAnswer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

void RecordingPrompts::queueAnswer(PromptAnswer answer) {
    std::lock_guard lock(m_mutex);
    m_answers.push_back(answer);
}

std::vector<std::string> RecordingPrompts::messages() const {
    std::lock_guard lock(m_mutex);
    return m_messages;
}

std::vector<std::string> RecordingPrompts::warnings() const {
    std::lock_guard lock(m_mutex);
    return m_warnings;
}

std::vector<std::string> RecordingPrompts::warningCaptions() const {
    std::lock_guard lock(m_mutex);
    return m_warningCaptions;
}

std::vector<std::string> RecordingPrompts::questions() const {
    std::lock_guard lock(m_mutex);
    return m_questions;
}

}  // namespace brevanto::testing
