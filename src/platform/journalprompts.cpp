/*
 * Turns each prompt into one line through say(): it goes to the journal once one is set, and to
 * standard error otherwise. Questions append the answer taken in brackets and return Yes.
 */
#include "platform/journalprompts.h"

#include <string>

namespace brevanto {

void JournalPrompts::say(EventLevel level, std::string_view text, std::string_view answer) {
    std::string line(text);
    // Example: ask("Replace the file?") writes "Replace the file? [Yes]".
    if (!answer.empty()) {
        line += " [";
        line += answer;
        line += "]";
    }
    // The atomic load lets setJournal run on another thread; the journal line keeps the level,
    // while the standard error line has none.
    if (EventSink* journal = m_journal.load()) {
        journal->WriteEvent(level, line);
        return;
    }
    std::fprintf(m_errors, "brevanto: %s\n", line.c_str());
    std::fflush(m_errors);
}

void JournalPrompts::showMessage(std::string_view text) {
    say(EventLevel::Information, text);
}

void JournalPrompts::showWarning(std::string_view text) {
    say(EventLevel::Warning, text);
}

PromptAnswer JournalPrompts::ask(std::string_view question) {
    say(EventLevel::Information, question, "Yes");
    return PromptAnswer::Yes;
}

void JournalPrompts::showCaptionedWarning(std::string_view caption, std::string_view text) {
    say(EventLevel::Warning, std::string(caption) + ": " + std::string(text));
}

PromptAnswer JournalPrompts::confirm(std::string_view question) {
    say(EventLevel::Information, question, "OK");
    return PromptAnswer::Yes;
}

}  // namespace brevanto
