/*
 * Tests LineSequence, a slot-addressed list of shared lines with removal anywhere and compaction,
 * and EventList, which keeps text lines. EventList can move the first line of a key to the end and
 * reports each change as steps for a follower. replay() applies the output of takeChanges() to a
 * plain vector, so each test can compare that copy with texts(). Keys come from keyAfterColon, set
 * through indexBy.
 */
#include "store/eventlist.h"

#include <atomic>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "store/linesequence.h"

namespace brevanto {
namespace {

// The key of the test's keyed lines: the text after "key:".
std::optional<std::string_view> keyAfterColon(std::string_view line) {
    const auto at = line.find("key:");
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    return line.substr(at + 4);
}

// The steps a follower took, replayed on a plain copy of the lines.
void replay(const EventList::Changes& changes, EventList::Lines& copy) {
    // A reset carries the whole list; the copy is rebuilt from it and any steps are ignored.
    if (changes.reset) {
        copy.clear();
        for (const auto& line : *changes.reset) {
            copy.push_back(*line);
        }
        return;
    }
    for (const EventList::Step& step : changes.steps) {
        if (step.appended) {
            // An append must land at the copy's end, which checks the row the list reports.
            ASSERT_EQ(step.row, copy.size());
            copy.push_back(*step.line);
        } else {
            // A removal must name an existing row, and later rows shift up.
            ASSERT_LT(step.row, copy.size());
            copy.erase(copy.begin() + static_cast<std::ptrdiff_t>(step.row));
        }
    }
}

TEST(LineSequence, AgreesWithAPlainListThroughRemovalsAnywhereAndCompaction) {
    LineSequence sequence;
    std::vector<std::pair<LineSequence::Slot, std::string>> plain;
    // Fixed seed, so a failure repeats on every run.
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        // About one step in three removes a random row; the rest append.
        if (!plain.empty() && random() % 3 == 0) {
            const std::size_t row = random() % plain.size();
            ASSERT_EQ(sequence.slotAt(row), plain[row].first);
            // erase returns the row the slot held, so it must match the row removed from the plain
            // list.
            ASSERT_EQ(sequence.erase(plain[row].first), row);
            plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(row));
        } else {
            std::string text = std::to_string(i);
            plain.emplace_back(sequence.push_back(std::make_shared<const std::string>(text)), text);
        }
        // Compaction renumbers slots, so the plain list reloads every slot from its row.
        if (sequence.compactIfSparse()) {
            for (std::size_t row = 0; row < plain.size(); ++row) {
                plain[row].first = sequence.slotAt(row);
            }
        }
    }
    ASSERT_EQ(sequence.size(), plain.size());
    for (std::size_t row = 0; row < plain.size(); ++row) {
        EXPECT_EQ(*sequence.at(row), plain[row].second);
        EXPECT_EQ(sequence.rowOf(plain[row].first), row);
    }
}

TEST(EventList, MovesTheFirstLineOfAKeyToTheEndAndAFollowerReplaysEveryStep) {
    EventList list;
    list.replaceAll({"a", "x key:1", "b", "y key:1", "c key:12"});
    // Indexing after replaceAll covers lines already present.
    list.indexBy(&keyAfterColon);
    list.setChangeListener([] {});
    EventList::Lines followed;
    replay(list.takeChanges(), followed);

    auto bump = [](std::string_view line) { return std::string(line) + "+"; };
    // Only the first line with key 1, "x key:1", moves, and bump rewrites its text on the way.
    EXPECT_TRUE(list.moveToEnd("1", bump));
    // Keys match whole: no line has key 2, and "c key:12" is not a key 1 line.
    EXPECT_FALSE(list.moveToEnd("2", bump));
    EXPECT_TRUE(list.moveToEnd("12", bump));
    list.append("d key:1");
    // The first key 1 line is now "y key:1", since x moved behind it.
    EXPECT_TRUE(list.moveToEnd("1", bump));
    const EventList::Lines expected{"a", "b", "x key:1+", "c key:12+", "d key:1", "y key:1+"};
    EXPECT_EQ(list.texts(), expected);
    replay(list.takeChanges(), followed);
    EXPECT_EQ(followed, expected);

    // The day change keeps what came after the saved lines.
    list.replaceFirst(4, {"new day"});
    replay(list.takeChanges(), followed);
    EXPECT_EQ(followed, (EventList::Lines{"new day", "d key:1", "y key:1+"}));
    EXPECT_TRUE(list.moveToEnd("1", bump));
    // The index follows the replacement: "y key:1+" is now first of key 1.
    EXPECT_EQ(list.texts(), (EventList::Lines{"new day", "y key:1+", "d key:1+"}));
}

TEST(EventList, WritersOnManyThreadsLoseNoLineAndTheFollowerEndsWhereTheListDoes) {
    EventList list;
    list.indexBy(&keyAfterColon);
    std::atomic<int> changes{0};
    list.setChangeListener([&changes] { ++changes; });
    constexpr int kThreads = 4;
    constexpr int kLines = 500;
    const std::string line(64, 'x');
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&] {
            for (int i = 0; i < kLines; ++i) {
                list.append(line);
            }
        });
    }
    // A web visit moves its own line to the end while the others write.
    writers.emplace_back([&] {
        list.append("0 key:127.0.0.1");
        for (int i = 1; i <= kLines; ++i) {
            list.moveToEnd("127.0.0.1",
                           [i](std::string_view) { return std::to_string(i) + " key:127.0.0.1"; });
        }
    });
    EventList::Lines followed;
    // The follower catches up while writers run, as a page would.
    for (int i = 0; i < 200; ++i) {
        replay(list.takeChanges(), followed);
        for (const auto& seen : list.snapshot()) {
            // A snapshot never shows a partly written or mixed line.
            ASSERT_TRUE(*seen == line || seen->ends_with(" key:127.0.0.1"));
        }
    }
    for (auto& writer : writers) {
        writer.join();
    }
    replay(list.takeChanges(), followed);
    const auto lines = list.texts();
    EXPECT_EQ(followed, lines);
    EXPECT_EQ(lines.size(), static_cast<size_t>(kThreads * kLines + 1));
    // Moves keep one line for the key, holding its last text.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::to_string(kLines) + " key:127.0.0.1"), 1);
    // One notification per append and per move: 4 × 500 appends, one keyed append, 500 moves.
    EXPECT_EQ(changes.load(), kThreads * kLines + 1 + kLines);
}

}  // namespace
}  // namespace brevanto
