// Changing the simulated unit's settings, by setter commands and at its
// panel: what it takes, what QPIRI and QFLAG read back, the QPIGS bit that
// says a setting changed, how the firmware variants differ, and the count of
// EEPROM writes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tools/askedunit.h"

namespace brevanto::sim {
namespace {

constexpr UnitProfile kPip{};
constexpr UnitProfile kLarge{.model = UnitModel::Large};
constexpr UnitProfile kMenu{.firmware = FirmwareVariant::Menu};
constexpr UnitProfile kTerse{.firmware = FirmwareVariant::Terse};
constexpr int kFlags = 0;  // the change shows in QFLAG, not in a QPIRI field

struct Change {
    UnitProfile unit;
    const char* step;  // a command frame, or a console line ("panel ...")
    bool taken;
    int field;  // QPIRI field from 1, or kFlags
    std::string readBack;
};

// "(ACK" or "(NAK" for a command, "ok" or an error for a console line.
bool takes(AskedUnit& unit, std::string_view step) {
    if (step.starts_with("panel ")) {
        return unit.console(step) == "ok";
    }
    const std::string reply = unit.payload(step);
    EXPECT_TRUE(reply == "ACK" || reply == "NAK") << step << ": " << reply;
    return reply == "ACK";
}

// Each change on a fresh unit: taken or not, the configuration-changed bit
// raised only when taken and cleared by the next QPIRI, and nothing read
// back changed but the one field.
void expectChange(const Change& c) {
    SCOPED_TRACE(c.step);
    AskedUnit unit(c.unit);
    std::vector<std::string> qpiri = blankSeparated(unit.payload("QPIRI"));
    std::string qflag = unit.payload("QFLAG");
    EXPECT_EQ(takes(unit, c.step), c.taken);
    EXPECT_EQ(unit.configurationChanged(), c.taken);
    EXPECT_EQ(unit.configurationChanged(), c.taken) << "b6 went before QPIRI was read";
    if (c.taken && c.field == kFlags) {
        qflag = c.readBack;
    } else if (c.taken) {
        qpiri.at(static_cast<size_t>(c.field - 1)) = c.readBack;
    }
    EXPECT_EQ(blankSeparated(unit.payload("QPIRI")), qpiri);
    EXPECT_EQ(unit.payload("QFLAG"), qflag);
    EXPECT_FALSE(unit.configurationChanged()) << "QPIRI was read";
}

TEST(InverterSimSetters, TakeWhatTheUnitTakesAndReadItBack) {
    const Change changes[] = {
        {kPip, "POP01", true, 17, "1"},
        {kPip, "POP00", true, 17, "0"},
        {kPip, "POP03", false, 0, ""},
        {kPip, "POP1", false, 0, ""},
        {kPip, "POPx1", false, 0, ""},
        {kPip, "PCP00", true, 18, "0"},
        {kLarge, "PCP00", false, 0, ""},
        {kLarge, "PCP01", true, 18, "1"},
        {kPip, "PCP04", false, 0, ""},
        {kPip, "MCHGC060", true, 15, "060"},
        {kPip, "MCHGC065", false, 0, ""},
        {kPip, "MCHGC160", false, 0, ""},  // no parallel unit 1
        {kPip, "MCHGC0060", false, 0, ""},
        {kPip, "MNCHGC0110", true, 15, "110"},
        {kLarge, "MNCHGC0120", true, 15, "120"},
        {kPip, "MNCHGC0130", false, 0, ""},
        {kPip, "MNCHGC1110", false, 0, ""},
        {kPip, "MUCHGC030", true, 14, "30"},
        {kLarge, "MUCHGC030", true, 14, "030"},
        {kLarge, "MUCHGC002", true, 14, "002"},
        {kPip, "MUCHGC025", false, 0, ""},
        {kPip, "MUCHGC070", false, 0, ""},
        {kPip, "PBCV44.0", true, 9, "44.0"},
        {kPip, "PBCV43.9", false, 0, ""},
        {kPip, "PBCV51.1", false, 0, ""},
        {kPip, "PBCV49", false, 0, ""},
        {kPip, "PBCV4.90", false, 0, ""},
        {kPip, "PBDV00.0", true, 23, "00.0"},
        {kLarge, "PBDV58.0", true, 23, "58.0"},
        {kPip, "PBDV47.9", false, 0, ""},
        {kPip, "PSDV40.0", true, 10, "40.0"},
        {kPip, "PSDV48.1", false, 0, ""},
        {kPip, "PCVV58.4", true, 11, "58.4"},
        {kPip, "PCVV47.9", false, 0, ""},
        {kPip, "PBFT48.0", true, 12, "48.0"},
        {kPip, "PBFT58.5", false, 0, ""},
        {kPip, "PBT02", true, 13, "2"},
        {kPip, "PBT03", false, 0, ""},
        {kLarge, "PBT03", true, 13, "3"},
        {kPip, "PBT3", false, 0, ""},
        {kPip, "PEa", true, kFlags, "EazDbjkuvxy"},
        {kPip, "PDz", true, kFlags, "EDabjkuvxyz"},
        {kLarge, "PDb", true, kFlags, "EkuzDabjvxy"},
        {kPip, "PEz", true, kFlags, "EzDabjkuvxy"},
        {kPip, "PEq", false, 0, ""},
        {kPip, "PEA", false, 0, ""},
        {kPip, "PEab", false, 0, ""},
        {kPip, "PE", false, 0, ""},
    };
    for (const Change& c : changes) {
        expectChange(c);
    }
}

TEST(InverterSimSetters, ThePanelTakesWhatTheSettersTake) {
    const Change changes[] = {
        {kPip, "panel output_source_priority 1", true, 17, "1"},
        {kLarge, "panel charger_source_priority 0", false, 0, ""},
        {kPip, "panel charger_source_priority 3", true, 18, "3"},
        {kLarge, "panel battery_type 3", true, 13, "3"},
        {kPip, "panel max_charging_current 60", true, 15, "060"},
        {kPip, "panel max_charging_current 65", false, 0, ""},
        {kPip, "panel max_utility_charging_current 30", true, 14, "30"},
        {kPip, "panel battery_recharge_voltage 46.5", true, 9, "46.5"},
        {kPip, "panel battery_redischarge_voltage 0", true, 23, "00.0"},
        {kPip, "panel battery_under_voltage 42", true, 10, "42.0"},
        {kPip, "panel battery_bulk_voltage 60", false, 0, ""},
        {kPip, "panel battery_float_voltage 54.5", true, 12, "54.5"},
        {kPip, "panel flag_a on", true, kFlags, "EazDbjkuvxy"},
        {kPip, "panel flag_q on", false, 0, ""},
    };
    for (const Change& c : changes) {
        expectChange(c);
    }
}

// Menu numbering reads the code as the panel lists the choices; QPIRI keeps
// its own numbers, so what is read back is not what was sent. The unit
// numbers them so when started as menu firmware or switched to it, or to
// menu numbering alone.
TEST(InverterSimSetters, MenuNumberedPrioritiesReadBackInQpirisNumbers) {
    struct Case {
        UnitProfile unit;
        const char* command;
        const char* readBack;  // nullptr: refused
        int field;
    };
    const Case cases[] = {
        {kPip, "POP00", "1", 17},     {kPip, "POP01", "2", 17},       {kPip, "POP02", "0", 17},
        {kPip, "POP03", nullptr, 17}, {kPip, "PCP00", "1", 18},       {kPip, "PCP02", "3", 18},
        {kPip, "PCP03", "0", 18},     {kLarge, "PCP03", nullptr, 18},
    };
    constexpr const char* kStartedAsMenu = nullptr;
    for (const char* switchedBy : {kStartedAsMenu, "firmware menu", "priorities menu"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.command) + " " + (switchedBy ? switchedBy : "--firmware"));
            UnitProfile profile = c.unit;
            if (!switchedBy) {
                profile.firmware = FirmwareVariant::Menu;
            }
            AskedUnit unit(profile);
            if (switchedBy) {
                ASSERT_EQ(unit.console(switchedBy), "ok");
            }
            const std::string before = blankSeparated(unit.payload("QPIRI")).at(c.field - 1);
            EXPECT_EQ(unit.payload(c.command), c.readBack ? "ACK" : "NAK");
            EXPECT_EQ(blankSeparated(unit.payload("QPIRI")).at(c.field - 1),
                      c.readBack ? c.readBack : before);
        }
    }
}

// "priorities" turns only the numbering; "firmware" sets the variant and the
// numbering it comes with.
TEST(InverterSimSetters, PrioritiesAndFirmwareTurnTheSameNumbering) {
    struct Case {
        UnitProfile unit;
        std::vector<const char*> lines;
        const char* pop00ReadBack;  // "0" standard numbering, "1" menu
    };
    const Case cases[] = {
        {kPip, {"priorities menu", "priorities standard"}, "0"},
        {kMenu, {"priorities standard"}, "0"},
        {kMenu, {"firmware standard"}, "0"},
        {kMenu, {"firmware terse"}, "0"},
        {kTerse, {"firmware menu"}, "1"},
        {kTerse, {"priorities menu"}, "1"},
        {kPip, {"priorities menu", "firmware standard"}, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.back());
        AskedUnit unit(c.unit);
        for (const char* line : c.lines) {
            ASSERT_EQ(unit.console(line), "ok") << line;
        }
        EXPECT_EQ(unit.payload("POP00"), "ACK");
        EXPECT_EQ(blankSeparated(unit.payload("QPIRI")).at(16), c.pop00ReadBack);
    }
}

// Terse firmware says nothing at all to MUCHGC and PBFT and carries neither
// out, even on a unit that refuses unknown commands; it has no current lists.
TEST(InverterSimSetters, TerseFirmwareIgnoresTwoSettersAndLacksTheCurrentLists) {
    const UnitProfile terseLarge{.model = UnitModel::Large, .firmware = FirmwareVariant::Terse};
    const UnitProfile terseQuiet{.unknown = UnknownCommands::Silence,
                                 .firmware = FirmwareVariant::Terse};
    struct Case {
        UnitProfile unit;
        const char* command;
    };
    const Case ignored[] = {
        {kTerse, "MUCHGC030"},     {kTerse, "MUCHGC025"},     {kTerse, "PBFT54.0"},
        {kTerse, "PBFT99.9"},      {terseLarge, "MUCHGC002"}, {terseLarge, "PBFT50.0"},
        {terseQuiet, "MUCHGC030"},
    };
    for (const Case& c : ignored) {
        SCOPED_TRACE(c.command);
        AskedUnit unit(c.unit);
        const std::string qpiri = unit.payload("QPIRI");
        EXPECT_EQ(unit.frame(c.command), std::nullopt);
        EXPECT_FALSE(unit.configurationChanged());
        EXPECT_EQ(unit.payload("QPIRI"), qpiri);
        EXPECT_EQ(unit.responder().eepromWrites(), EepromWrites{});
    }
    for (const UnitProfile& profile : {kTerse, terseLarge}) {
        AskedUnit unit(profile);
        EXPECT_EQ(unit.payload("QMCHGCR"), "NAK");
        EXPECT_EQ(unit.payload("QMUCHGCR"), "NAK");
    }
    AskedUnit standard(kPip);
    EXPECT_EQ(standard.payload("QMCHGCR"), "010 020 030 040 050 060 070 080 090 100 110 120");
    EXPECT_EQ(standard.payload("QMUCHGCR"), "002 010 020 030 040 050 060");
}

TEST(InverterSimSetters, TerseFirmwareTakesTheOtherSettersAsStandardDoes) {
    const Change changes[] = {
        {kTerse, "MCHGC060", true, 15, "060"},  {kTerse, "MNCHGC0110", true, 15, "110"},
        {kTerse, "POP01", true, 17, "1"},       {kTerse, "PCP00", true, 18, "0"},
        {kTerse, "PCVV56.0", true, 11, "56.0"}, {kTerse, "PBCV46.0", true, 9, "46.0"},
        {kTerse, "PSDV42.0", true, 10, "42.0"}, {kTerse, "PEa", true, kFlags, "EazDbjkuvxy"},
        {kTerse, "PCVV60.0", false, 0, ""},     {kTerse, "MCHGC065", false, 0, ""},
    };
    for (const Change& c : changes) {
        expectChange(c);
    }
}

// A reflash changes how the unit answers, not what it holds.
TEST(InverterSimSetters, SwitchingTheFirmwareKeepsTheSettings) {
    AskedUnit unit(kPip);
    ASSERT_EQ(unit.payload("MUCHGC030"), "ACK");
    const std::string qpiri = unit.payload("QPIRI");
    ASSERT_EQ(unit.console("firmware terse"), "ok");
    EXPECT_EQ(unit.frame("MUCHGC010"), std::nullopt);
    EXPECT_EQ(unit.payload("QMUCHGCR"), "NAK");
    EXPECT_EQ(unit.payload("QPIRI"), qpiri);
    ASSERT_EQ(unit.console("firmware standard"), "ok");
    EXPECT_EQ(unit.payload("MUCHGC010"), "ACK");
    EXPECT_EQ(blankSeparated(unit.payload("QPIRI")).at(13), "10");
}

// Every setter taken is one EEPROM write, and one that sets the value held
// already is counted apart; refusals, silence and the owner's changes at the
// panel write nothing a monitor is to answer for.
TEST(InverterSimSetters, CountsEveryWriteAndThoseThatChangedNothing) {
    struct Case {
        UnitProfile unit;
        std::vector<const char*> steps;  // command frames, or console lines ("panel ...")
        EepromWrites expected;
    };
    const Case cases[] = {
        {kPip, {"POP01"}, {1, 0}},
        {kPip, {"POP02"}, {1, 1}},  // the unit starts in SBU
        {kPip, {"POP01", "POP01", "POP00"}, {3, 1}},
        {kPip, {"MNCHGC0100"}, {1, 1}},
        {kPip, {"MCHGC010"}, {1, 0}},
        {kPip, {"PBCV51.0"}, {1, 1}},
        {kPip, {"PBCV51.1"}, {0, 0}},
        {kPip, {"PBT02"}, {1, 1}},
        {kPip, {"PBT01"}, {1, 0}},
        {kPip, {"PEz"}, {1, 1}},
        {kPip, {"PDz"}, {1, 0}},
        {kPip, {"POP03", "PEq", "MUCHGC025", "PF", "RTEY", "QPIRI", "QPIGS"}, {0, 0}},
        {kPip, {"panel output_source_priority 1", "panel flag_a on"}, {0, 0}},
        {kPip, {"panel output_source_priority 1", "POP01", "panel flag_a on", "PEa"}, {2, 2}},
        {kMenu, {"POP01"}, {1, 1}},  // menu 01 is SBU, held already
        {kMenu, {"POP02"}, {1, 0}},
        {kTerse, {"MUCHGC030", "PBFT54.0", "QMCHGCR", "MCHGC010"}, {1, 0}},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const char* step : c.steps) {
            trace += std::string(trace.empty() ? "" : ", ") + step;
        }
        SCOPED_TRACE(trace);
        AskedUnit unit(c.unit);
        for (const std::string_view step : c.steps) {
            if (step.starts_with("panel ")) {
                ASSERT_EQ(unit.console(step), "ok") << step;
            } else {
                unit.frame(step);
            }
        }
        const EepromWrites counted = unit.responder().eepromWrites();
        EXPECT_EQ(counted.writes, c.expected.writes);
        EXPECT_EQ(counted.unchanged, c.expected.unchanged);
    }
}

// A fixed battery type brings its own charging voltages; "user" keeps what
// was set by hand.
TEST(InverterSimSetters, ABatteryTypeOverwritesTheChargingVoltages) {
    AskedUnit unit(kPip);
    const auto bulkAndFloat = [&] {
        const std::vector<std::string> fields = blankSeparated(unit.payload("QPIRI"));
        return fields.at(10) + " " + fields.at(11);
    };
    ASSERT_EQ(unit.payload("PCVV57.0"), "ACK");
    ASSERT_EQ(unit.payload("PBT02"), "ACK");
    EXPECT_EQ(bulkAndFloat(), "57.0 55.3");
    ASSERT_EQ(unit.payload("PBT00"), "ACK");
    EXPECT_EQ(bulkAndFloat(), "56.4 54.0");
    ASSERT_EQ(unit.payload("PBT01"), "ACK");
    EXPECT_EQ(bulkAndFloat(), "58.4 54.0");
}

}  // namespace
}  // namespace brevanto::sim
