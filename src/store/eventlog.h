// The program's running journal: WriteEvent stamps each message into the
// event list it holds, tells the listeners of the message's kind, and the
// day's list is kept in one text file per day under Log/LogEvent/<Y>/<M>/<D>/,
// or beside the program when that tree cannot be made.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backgroundfilewriter.h"
#include "platform/bytesink.h"
#include "platform/clock.h"
#include "platform/datetimeformat.h"
#include "platform/eventsink.h"
#include "platform/prompts.h"
#include "store/eventlist.h"
#include "store/eventlisteners.h"

namespace brevanto {

class EventLog final : public EventSink {
public:
    // Paths are taken relative to `root`, the program's working directory.
    EventLog(const Clock& clock, const DateTimeFormat& format, Prompts& prompts,
             std::filesystem::path root);

    // Appends "[<date time>] <message> ", then tells the listeners of `kind`
    // and the echo, on the writing thread.
    using EventSink::WriteEvent;
    void WriteEvent(EventKind kind, EventLevel level, std::string_view message) override;
    [[nodiscard]] Subscription addListener(std::span<const EventKind> kinds,
                                           EventListeners::Listener listener) {
        return m_listeners.add(kinds, std::move(listener));
    }

    // Told every line as it is written, with its level: the headless
    // program's standard error. Set once, before any thread but the main
    // one writes.
    void setEcho(std::function<void(EventLevel, std::string_view)> echo) {
        m_echo = std::move(echo);
    }

    // The journal's lines, which the event pane and the web pages show.
    EventList& list() { return m_list; }
    const EventList& list() const { return m_list; }

    // Sets the current event file for today, creating the missing directory
    // levels; falls back to EmergencyNameEvent<D>-<M>-<Y>.txt in the root.
    void NameEventFile();
    // Replaces the current file with the whole list, one CR LF line each.
    // The list is kept whatever happens; false when nothing was saved.
    bool SaveEventLog();
    // The same through `writer`, when the list changed since the last save
    // or checkpoint. One failure is journaled, not one per checkpoint.
    void checkpoint(BackgroundFileWriter& writer);
    // Replaces the list with the current file's lines, if the file exists.
    bool LoadEventLog();
    // The day change: the day's lines are saved to its file, then the new
    // day's file is named and the list holds its lines (a day that comes
    // back, the clock stepped into it, continues its journal) and the lines
    // written since the save. Lines that could not be saved stay owed to
    // their own day's file and go with each checkpoint until they are on
    // the disk. False when the day's lines could not be saved.
    bool startDay();
    std::size_t owedFiles() const { return m_owed.size(); }

    // Empty until NameEventFile has run; relative to the root.
    const std::filesystem::path& currentPath() const { return m_currentPath; }

    static std::string eventFileName(const LocalDate& date);
    static std::string fallbackFileName(const LocalDate& date);
    static bool writeLines(const EventList::SharedLines& lines, ByteSink& sink);
    static EventList::Lines splitLines(std::string_view text);

private:
    static std::optional<EventList::Lines> readLines(const std::filesystem::path& path);

    EventList m_list;
    const Clock& m_clock;
    const DateTimeFormat& m_format;
    Prompts& m_prompts;
    std::filesystem::path m_root;
    std::filesystem::path m_currentPath;
    std::optional<std::uint64_t> m_savedRevision;
    struct Owed {
        std::filesystem::path path;  // relative to the root
        std::string bytes;
    };
    std::vector<Owed> m_owed;
    bool m_reportedCheckpointFailure = false;
    EventListeners m_listeners;
    std::function<void(EventLevel, std::string_view)> m_echo;
};

}  // namespace brevanto
