// The unit chosen on the command line and changed from the console, as a
// client meets it through the real process and pseudo-terminal.
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/frames.h"
#include "support/simprocess.h"
#include "tools/replyfixture.h"
#include "tools/serialclient.h"

namespace brevanto::testing {
namespace {

using Bytes = std::vector<uint8_t>;

// The simulator starts with these arguments and a serial client opens its link. `sim` is declared
// before `port`, so the link exists when the port is constructed.
struct UnitOnALine {
    explicit UnitOnALine(std::vector<std::string> arguments = {})
        : sim({.extraArguments = std::move(arguments)}) {}

    // Sends one command frame and returns the raw reply bytes, framing included.
    Bytes ask(std::string_view command) {
        port.sendCommand(command);
        return port.readReply();
    }

    SimProcess sim;
    SerialClient port{sim.linkPath()};
};

TEST(InverterSimUnitProcess, TheLargeUnitOfTheCommandLineAnswersAndTakesItsConsole) {
    UnitOnALine unit({"--unit", "large", "--protocol", "pi34"});
    EXPECT_EQ(unit.ask("QPI"), capturedReply("QPI: a unit of protocol PI34").bytes);
    EXPECT_EQ(unit.ask("QPIRI"), capturedReply("QPIRI, 28 fields, an 8 kW unit").bytes);
    EXPECT_EQ(unit.sim.command("faultcode 07"), "ok");
    EXPECT_EQ(unit.sim.command("warn a1 on"), "ok");
    EXPECT_EQ(unit.ask("QPIWS"), replyFrame("010000000000000000000000000000000700"));
    // The profile refuses battery type 4 and warning 36, and the PI34 profile answers QPIGS with
    // NAK.
    EXPECT_TRUE(unit.sim.command("panel battery_type 4").starts_with("error "));
    EXPECT_TRUE(unit.sim.command("warn 36 on").starts_with("error "));
    EXPECT_EQ(unit.ask("QPIGS"), replyFrame("NAK"));
}

// The default unit, its panel, and the QPIGS bit b6 until QPIRI is read.
TEST(InverterSimUnitProcess, APanelChangeShowsInQpigsUntilQpiriIsRead) {
    UnitOnALine unit;
    const auto statusBits = [&] {
        const Bytes qpigs = unit.ask("QPIGS");
        // Bytes 83 to 90 of the raw QPIGS frame hold eight status characters; only the first three
        // are compared.
        return std::string(qpigs.begin() + 83, qpigs.begin() + 91);
    };
    EXPECT_EQ(statusBits().substr(0, 3), "000");
    // The default unit refuses a fault code.
    EXPECT_TRUE(unit.sim.command("faultcode 01").starts_with("error ")) << "a 32-bit word";
    EXPECT_EQ(unit.sim.command("panel output_source_priority 1"), "ok");
    EXPECT_EQ(statusBits().substr(0, 3), "010");
    const Bytes qpiri = unit.ask("QPIRI");
    // Drops the first byte and the last three before splitting the QPIRI reply on blanks.
    // field[16] is field 17 counted from 1.
    std::istringstream fields(std::string(qpiri.begin() + 1, qpiri.end() - 3));
    std::vector<std::string> field(std::istream_iterator<std::string>(fields), {});
    ASSERT_EQ(field.size(), 25u);
    EXPECT_EQ(field[16], "1") << "output source priority";
    // Reading QPIRI lowers the bit the panel change raised.
    EXPECT_EQ(statusBits().substr(0, 3), "000");
}

}  // namespace
}  // namespace brevanto::testing
