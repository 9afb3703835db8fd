// The status reply's mode letters: the words of each, and a letter without
// words shown and journaled instead of failing the cycle.
#include <gtest/gtest.h>

#include "acquisition/operatingstate.h"
#include "acquisition/unknownmodeletters.h"
#include "link/frames.h"
#include "support/recordingeventsink.h"

namespace brevanto {
namespace {

using Lines = std::vector<std::string>;

TEST(ModeLetters, EachLetterHasItsWords) {
    const std::pair<char, const char*> names[] = {
        {'L', "Line (bypass)"},
        {'B', "Battery"},
        {'P', "Power ON"},
        {'S', "Stand By"},
        {'F', "Fault"},
        {'H', "Power Saving"},
        {'D', "Shutdown"},
        {'C', "Charging, output off"},
        {'E', "Eco"},
        {'Y', "Bypass"},
        {'X', "Unknown (X)"},
        {'l', "Unknown (l)"},
        {'\x8A', "Unknown (0x8A)"},  // the page and the journal take UTF-8
        {' ', "Unknown (0x20)"},
    };
    for (const auto& [letter, name] : names) {
        EXPECT_EQ(modeName(letter), name);
        EXPECT_EQ(isKnownModeLetter(letter), !modeName(letter).starts_with(kUnknown)) << name;
    }
}

InverterReply statusReply(char letter) {
    std::vector<uint8_t> bytes = replyFrame(std::string(1, letter));
    const int count = static_cast<int>(bytes.size());
    const bool valid = replyIsValid(InverterCommand::QMOD, count, bytes);
    return {true, count, valid, std::move(bytes)};
}

TEST(ModeLetters, EachUnknownLetterIsJournaledOnce) {
    testing::RecordingEventSink events;
    UnknownModeLetters letters(events);
    for (const char letter : std::string("XXLQDX\x8A\x8A")) {
        letters.note(statusReply(letter));
    }
    letters.note(InverterReply{});                    // test mode asks nothing
    letters.note(InverterReply{true, 0, false, {}});  // nothing came
    const Lines told{"Inverter mode letter X is not known.", "Inverter mode letter Q is not known.",
                     "Inverter mode letter 0x8A is not known."};
    EXPECT_EQ(events.messages(), told);
    EXPECT_EQ(events.messagesAt(EventLevel::Warning), told);
}

}  // namespace
}  // namespace brevanto
