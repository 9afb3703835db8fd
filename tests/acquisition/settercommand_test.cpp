// How each change is spelled on the line, and that nothing else can be.
#include "acquisition/settercommand.h"

#include <gtest/gtest.h>

namespace brevanto {
namespace {

// One expected spelling; a null text means setterCommand must refuse the change.
struct Spelled {
    SettingChange change;
    PriorityCodes codes;
    const char* text;  // nullptr: no command
};

TEST(SetterCommand, SpellsEachSetterAsTheUnitReadsIt) {
    using enum Setter;
    // Voltages are tenths of a volt written with one decimal, so 460 becomes "PBCV46.0" and 225
    // becomes "PSDV22.5". A current of 30 is padded to three digits as "MCHGC030", while 100
    // switches to the MNCHGC name with four digits. Each null row sits just outside a range the
    // table shows: output priority 3, charger priority -1, current 0, utility current 100, voltage
    // 1000, an uppercase flag letter and a flag value of 2.
    const Spelled cases[] = {
        {{OutputPriority, 0}, PriorityCodes::Standard, "POP00"},
        {{OutputPriority, 2}, PriorityCodes::Standard, "POP02"},
        {{OutputPriority, 3}, PriorityCodes::Standard, nullptr},
        // The menu numbering: solar first 00, SBU 01, utility first 02.
        {{OutputPriority, 0}, PriorityCodes::Menu, "POP02"},
        {{OutputPriority, 1}, PriorityCodes::Menu, "POP00"},
        {{OutputPriority, 2}, PriorityCodes::Menu, "POP01"},
        {{ChargerPriority, 3}, PriorityCodes::Standard, "PCP03"},
        {{ChargerPriority, 0}, PriorityCodes::Menu, "PCP03"},
        {{ChargerPriority, 3}, PriorityCodes::Menu, "PCP02"},
        {{ChargerPriority, -1}, PriorityCodes::Standard, nullptr},
        {{ChargingCurrent, 30}, PriorityCodes::Standard, "MCHGC030"},
        {{ChargingCurrent, 100}, PriorityCodes::Standard, "MNCHGC0100"},
        {{ChargingCurrent, 0}, PriorityCodes::Standard, nullptr},
        {{UtilityChargingCurrent, 2}, PriorityCodes::Standard, "MUCHGC002"},
        {{UtilityChargingCurrent, 100}, PriorityCodes::Standard, nullptr},
        {{BackToGridVoltage, 460}, PriorityCodes::Standard, "PBCV46.0"},
        {{BackToBatteryVoltage, 0}, PriorityCodes::Standard, "PBDV00.0"},
        {{CutOffVoltage, 225}, PriorityCodes::Standard, "PSDV22.5"},
        {{BulkVoltage, 564}, PriorityCodes::Standard, "PCVV56.4"},
        {{FloatVoltage, 1000}, PriorityCodes::Standard, nullptr},
        {{Flag, 1, 'a'}, PriorityCodes::Standard, "PEa"},
        {{Flag, 0, 'x'}, PriorityCodes::Standard, "PDx"},
        {{Flag, 1, 'F'}, PriorityCodes::Standard, nullptr},
        {{Flag, 2, 'a'}, PriorityCodes::Standard, nullptr},
    };
    // Each command must exist exactly when a text is expected, and it must carry back the same
    // change it was built from.
    for (const Spelled& c : cases) {
        const auto command = setterCommand(c.change, c.codes);
        // Labels any failure in the loop with the expected text, or "none" for a refused change.
        SCOPED_TRACE(c.text != nullptr ? c.text : "none");
        ASSERT_EQ(command.has_value(), c.text != nullptr);
        if (command) {
            EXPECT_EQ(command->text(), c.text);
            EXPECT_EQ(command->change(), c.change);
        }
    }
}

// Whatever value arrives from outside, the command is one of the listed
// setters: never PF, RTEY, RTDL or another name firmware might match.
TEST(SetterCommand, NoValueSpellsACommandOutsideTheList) {
    // The match is by exact name through std::find, so a shorter name that prefixes a longer one
    // cannot cover it.
    const std::string_view allowed[] = {"POP",  "PCP",  "MNCHGC", "MCHGC", "MUCHGC", "PBCV",
                                        "PBDV", "PSDV", "PCVV",   "PBFT",  "PE",     "PD"};
    int spelled = 0;
    // The sweep runs every setter against values just beyond every range in the table, against
    // flags that include uppercase, a digit and NUL, and against both code sets.
    for (int setter = 0; setter < kSetterCount; ++setter) {
        for (int value = -5; value <= 1100; ++value) {
            for (const char flag : {'a', 'z', 'F', 'R', '0', '\0'}) {
                for (const PriorityCodes codes : {PriorityCodes::Standard, PriorityCodes::Menu}) {
                    const auto command =
                        setterCommand({static_cast<Setter>(setter), value, flag}, codes);
                    if (!command) {
                        continue;
                    }
                    ++spelled;
                    const std::string& text = command->text();
                    // The name comes from the returned change, so the text must open with the name
                    // of the setter it claims to be.
                    const std::string_view name = setterName(command->change());
                    ASSERT_TRUE(text.starts_with(name)) << text;
                    ASSERT_NE(std::find(std::begin(allowed), std::end(allowed), name),
                              std::end(allowed))
                        << text;
                    ASSERT_FALSE(text.starts_with("PF") || text.starts_with("RT")) << text;
                    // After the name only digits, a decimal point and lowercase flag letters may
                    // follow.
                    for (const char c : text.substr(name.size())) {
                        ASSERT_TRUE((c >= '0' && c <= '9') || c == '.' || (c >= 'a' && c <= 'z'))
                            << text;
                    }
                }
            }
        }
    }
    // Without this check, a setterCommand that refused everything would pass the sweep without
    // testing anything.
    EXPECT_GT(spelled, 0);
}

}  // namespace
}  // namespace brevanto
