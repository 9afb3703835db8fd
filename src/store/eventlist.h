// The event journal's lines, as the window shows them and the web pages read
// and rewrite them. Reading and web threads reach it too, so every access
// goes through one lock, held only for steps whose cost does not grow with
// the journal: a day's journal reaches 86,400 lines, and with the daily
// save off it grows for months.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/linesequence.h"

namespace brevanto {

class EventList {
public:
    using Line = LineSequence::Line;
    using Lines = std::vector<std::string>;
    using SharedLines = std::vector<Line>;
    // A line's key, for the lines that have one (a web visit line's client
    // address); the view it answers lies within the line.
    using KeyOf = std::optional<std::string_view> (*)(std::string_view line);

    // One step of the journal, as the one follower replays it: a line
    // appended at the end, or the line at `row` removed.
    struct Step {
        bool appended = true;
        std::size_t row = 0;
        Line line;
    };
    struct Changes {
        // Set when the follower must start again from these lines (a load,
        // a clear, a day change, or too many steps missed); `steps` is then
        // empty.
        std::optional<SharedLines> reset;
        std::vector<Step> steps;
    };

    void append(std::string line);
    void replaceAll(Lines lines);
    void clear();
    // The day change: the first `count` lines (the ended day's, saved) go,
    // and `lines` (the new day's from its file) come before the rest.
    void replaceFirst(std::size_t count, Lines lines);

    // Finds lines by `keyOf` from now on; the lines already there included.
    void indexBy(KeyOf keyOf);
    // Takes the first line whose key is `key` out of the list and appends
    // `rewrite` of it, in one step. False, and nothing changed, when no line
    // has that key.
    bool moveToEnd(std::string_view key,
                   const std::function<std::string(std::string_view)>& rewrite);

    // `revision`, when asked for, goes up with every change, so a saver can
    // tell whether anything changed since its last copy.
    SharedLines snapshot(std::uint64_t* revision = nullptr) const;
    std::uint64_t revision() const;
    Lines texts() const;
    std::size_t size() const;

    // Called after every change, outside the lock, on the changing thread.
    // Setting a listener starts the steps it takes with takeChanges() from
    // a reset to the whole list.
    void setChangeListener(std::function<void()> listener);
    // The steps since the last call, for the one listener.
    Changes takeChanges();

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const {
            return std::hash<std::string_view>{}(key);
        }
    };
    using Index =
        std::unordered_map<std::string, std::vector<LineSequence::Slot>, KeyHash, std::equal_to<>>;

    // These run under the lock.
    void appendLocked(Line line);
    void resetLocked(SharedLines lines);
    void indexLocked(LineSequence::Slot slot);
    void reindexLocked();
    void changed();

    mutable std::mutex m_mutex;
    LineSequence m_lines;
    KeyOf m_keyOf = nullptr;
    Index m_index;
    std::uint64_t m_revision = 0;
    std::function<void()> m_listener;
    bool m_followerReset = false;
    std::vector<Step> m_steps;
};

}  // namespace brevanto
