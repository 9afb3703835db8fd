// What each simulated unit answers beyond the day's readings, held against
// the replies captured from real units.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/frames.h"
#include "tools/askedunit.h"
#include "tools/replyfixture.h"

namespace brevanto::sim {
namespace {

using testing::capturedReply;

// kPip is the default profile; kLarge changes only the model.
constexpr UnitProfile kPip{};
constexpr UnitProfile kLarge{.model = UnitModel::Large};

Bytes captured(std::string_view description) {
    return capturedReply(description).bytes;
}

// Each case pairs a profile and a command with the whole expected frame, either captured from a
// real unit or built by replyFrame. The default unit refuses QMN, QPIGS2, the energy counters and
// the resets that the large unit partly has.
TEST(InverterSimUnit, EachUnitAnswersEveryCommandAsRealOnesDo) {
    struct Case {
        UnitProfile unit;
        const char* command;
        Bytes expected;
    };
    const Bytes nak = replyFrame("NAK");
    const Case cases[] = {
        {kPip, "QPI", captured("QPI: protocol PI30")},
        {kPip, "QPIRI", captured("QPIRI, 25 fields, a 5.5 kW 48 V unit")},
        {kPip, "QFLAG", captured("QFLAG: enabled letters after E")},
        {kPip, "QVFW", captured("QVFW: main processor firmware")},
        {kPip, "QVFW2", replyFrame("VERFW2:00000.31")},
        {kPip, "QPIWS", replyFrame(std::string(32, '0'))},
        {kPip, "QMCHGCR", replyFrame("010 020 030 040 050 060 070 080 090 100 110 120")},
        {kPip, "QMUCHGCR", replyFrame("002 010 020 030 040 050 060")},
        {kPip, "QMN", nak},
        {kPip, "QPIGS2", nak},
        {kPip, "QET", nak},
        {kPip, "QLD20240621", nak},
        {kPip, "PF", nak},
        {kPip, "RTEY", nak},
        {kPip, "RTDL", nak},
        {kPip, "QBATCD", nak},
        {kLarge, "QPI", captured("QPI: protocol PI30")},
        {kLarge, "QPIRI", captured("QPIRI, 28 fields, an 8 kW unit")},
        {kLarge, "QFLAG", captured("QFLAG of an 8 kW unit")},
        {kLarge, "QVFW", captured("QVFW: main processor firmware")},
        {kLarge, "QPIWS", replyFrame(std::string(36, '0'))},
        {kLarge, "QMN", replyFrame("VMII-8000")},
        {kLarge, "QMUCHGCR", replyFrame("002 010 020 030 040 050 060")},
        {kLarge, "PF", nak},
        {kLarge, "QBATCD", nak},
        {{.protocol = ProtocolFamily::Pi34}, "QPI", captured("QPI: a unit of protocol PI34")},
        {{.protocol = ProtocolFamily::Pi34}, "QPIGS", nak},
        {{.protocol = ProtocolFamily::Pi34}, "QMOD", captured("mode letter L")},
        {{.protocol = ProtocolFamily::Pi34}, "QPIRI", captured("QPIRI, 25 fields, a 5.5 kW")},
    };
    for (const Case& c : cases) {
        // A fresh unit for each case, so no state carries between commands.
        AskedUnit unit(c.unit);
        // The enums are printed as integers in the failure label.
        EXPECT_EQ(unit.frame(c.command), c.expected)
            << c.command << " on unit " << static_cast<int>(c.unit.model) << " protocol "
            << static_cast<int>(c.unit.protocol);
    }
}

// A unit of the PI18 family refuses the PI30 family's commands alike, and
// proves nothing to a client that asks for an id or a reading.
TEST(InverterSimUnit, APi18UnitAnswersEveryFrameWithItsRefusal) {
    // Every frame gets the same captured refusal, including a PI30 setter and one whose check is
    // spoiled. After each frame, lastServed reports neither a connection proof nor a reading.
    AskedUnit unit({.protocol = ProtocolFamily::Pi18});
    Bytes badCheck = received("QMOD");
    // Flipping the lowest bit of the last byte spoils the frame's check.
    badCheck.back() ^= 0x01;
    const std::vector<Bytes> frames = {received("QPI"),    received("QID"),   received("QPIGS"),
                                       received("QMOD"),   received("QPIRI"), received("POP01"),
                                       received("QBATCD"), badCheck};
    for (const Bytes& frame : frames) {
        // reply is called with the raw frame and a default instant, not through frame().
        EXPECT_EQ(unit.responder().reply(frame, LocalInstant{}),
                  captured("QPI answered by a unit of the PI18 family"))
            << std::string(frame.begin(), frame.end());
        EXPECT_FALSE(unit.responder().lastServed().connectProof);
        EXPECT_FALSE(unit.responder().lastServed().reading);
    }
}

TEST(InverterSimUnit, ASilentUnitIgnoresOnlyWhatItDoesNotKnow) {
    // Only unknown commands get silence. A spoiled check, PF and an out-of-range POP07 still get
    // NAK, and a known command is answered.
    AskedUnit unit({.unknown = UnknownCommands::Silence});
    EXPECT_EQ(unit.frame("QBATCD"), std::nullopt);
    EXPECT_EQ(unit.frame("QMN"), std::nullopt) << "the PIP 4048MS has no model name";
    EXPECT_EQ(unit.frame("QET"), std::nullopt);
    Bytes badCheck = received("QMOD");
    badCheck.back() ^= 0x01;
    EXPECT_EQ(unit.responder().reply(badCheck, LocalInstant{}), replyFrame("NAK"));
    EXPECT_EQ(unit.frame("PF"), replyFrame("NAK"));
    EXPECT_EQ(unit.frame("POP07"), replyFrame("NAK"));
    EXPECT_EQ(unit.frame("QPI"), replyFrame("PI30"));
}

// Console lines in order, then the word QPIWS shows.
TEST(InverterSimUnit, WarningBitsAndTheFaultCodeShowInQpiws) {
    // Console lines are applied in order to a fresh unit, then the QPIWS payload is compared. The
    // large unit's word is 36 characters, the default unit's 32.
    struct Case {
        UnitProfile unit;
        std::vector<const char*> lines;
        std::string word;
    };
    const Case cases[] = {
        {kPip, {"warn 0 on"}, "10000000000000000000000000000000"},
        {kPip, {"warn a0 on", "warn a12 on", "warn 0 off"}, "00000000000010000000000000000000"},
        {kPip, {"warn 31 on", "warn 1 on"}, "01000000000000000000000000000001"},
        {kPip, {"grid off"}, "00000100000000000000000000000000"},
        {kPip, {"grid off", "grid on"}, "00000000000000000000000000000000"},
        {kLarge, {"warn a35 on", "faultcode 07"}, "000000000000000000000000000000000701"},
        {kLarge, {"faultcode 83", "faultcode 00"}, "000000000000000000000000000000000000"},
        {kLarge, {"faultcode 52", "warn 31 on"}, "000000000000000000000000000000015200"},
    };
    for (const Case& c : cases) {
        AskedUnit unit(c.unit);
        for (const char* line : c.lines) {
            EXPECT_EQ(unit.console(line), "ok") << line;
        }
        EXPECT_EQ(unit.payload("QPIWS"), c.word) << c.lines.front();
    }
    AskedUnit pip(kPip);
    ASSERT_EQ(pip.console("warn 0 on"), "ok");
    // The full frame, framing included, must match the capture once bit 0 is set.
    EXPECT_EQ(pip.frame("QPIWS"), captured("QPIWS, 32 bits: only the first bit"));
}

TEST(InverterSimUnit, WarningsAUnitDoesNotHaveAreRefused) {
    AskedUnit pip(kPip);
    // The default unit refuses a warning past its 32 bits, an a-numbered warning and any fault
    // code.
    for (const char* line : {"warn 32 on", "warn a35 on", "faultcode 01"}) {
        EXPECT_TRUE(pip.console(line).starts_with("error ")) << line;
    }
    // The refused lines leave no trace in the word.
    EXPECT_EQ(pip.payload("QPIWS"), std::string(32, '0'));
}

}  // namespace
}  // namespace brevanto::sim
