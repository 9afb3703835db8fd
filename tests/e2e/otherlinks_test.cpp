// The program as an owner runs it with the unit behind a network bridge and
// on its own USB port, the simulator serving both: readings over each link,
// a bridge that another program holds, a bridge that goes away and comes
// back, and a USB unit unplugged and found again under another node.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "curlclient.h"
#include "headlessrun.h"
#include "support/freeport.h"
#include "support/simprocess.h"
#include "support/tempdir.h"
#include "support/waituntil.h"

namespace brevanto {
namespace {

using nlohmann::json;

// Reconnects as an unattended program does.
constexpr const char* kReconnect = "[Main]\nAutoReConnect=1\n";

class OtherLinksTest : public ::testing::Test {
protected:
    // The AC voltage of the latest reading, 0 when there is none.
    double acVoltage() const {
        const json state = json::parse(
            testing::curl({"http://127.0.0.1:" + std::to_string(port) + "/api/state"}).body,
            nullptr, false);
        return state.is_object() && state.contains("ac_voltage") && state["ac_voltage"].is_number()
                   ? state["ac_voltage"].get<double>()
                   : 0.0;
    }
    bool readsAgain() const {
        return testing::waitUntil([&] { return acVoltage() > 0; }, testing::pauseBriefly);
    }
    // Whether the journal has said `line` at least `times` times.
    static bool journalSays(const testing::HeadlessRun& program, const std::string& line,
                            int times = 1) {
        return testing::waitUntil(
            [&] {
                const std::string output = program.output();
                int found = 0;
                for (auto at = output.find(line); at != std::string::npos;
                     at = output.find(line, at + 1)) {
                    ++found;
                }
                return found >= times;
            },
            testing::pauseBriefly);
    }

    testing::TempDir folder;
    const int port = testing::unusedPort();
};

// A plain client holding the bridge's one place, as another program would.
class BridgeClient {
public:
    explicit BridgeClient(int bridgePort) : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(bridgePort));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected =
            ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~BridgeClient() { ::close(m_fd); }
    BridgeClient(const BridgeClient&) = delete;
    BridgeClient& operator=(const BridgeClient&) = delete;
    bool connected() const { return m_connected; }

private:
    int m_fd;
    bool m_connected = false;
};

TEST_F(OtherLinksTest, ABridgeHeldByAnotherIsSaidThenReadingsFlowAndSurviveItsComingAndGoing) {
    testing::SimProcess bridge({.serveOver = {"--tcp", "0", "--tcp-split"}});
    std::optional<BridgeClient> other(std::in_place, bridge.port());
    ASSERT_TRUE(other->connected());

    const testing::HeadlessRun program(folder.path(), bridge.address(), port, kReconnect);
    EXPECT_TRUE(journalSays(program, bridge.address() + ": connection refused; is another program "
                                                        "connected to the bridge?"))
        << program.output();

    other.reset();
    ASSERT_TRUE(readsAgain()) << program.output();
    const std::string connected = "Connected to " + bridge.address() + " port and Inverter.";
    EXPECT_TRUE(journalSays(program, connected));

    // The bridge goes away: a lost link, and readings once it is back.
    ASSERT_EQ(bridge.command("unplug"), "ok");
    EXPECT_TRUE(journalSays(
        program, "Connection to " + bridge.address() + " lost: connection closed by the bridge."))
        << program.output();
    ASSERT_EQ(bridge.command("plug"), "ok");
    EXPECT_TRUE(journalSays(program, connected, 2)) << program.output();
    EXPECT_TRUE(readsAgain());
}

TEST_F(OtherLinksTest, AUsbUnitIsReadAndFoundAgainUnderAnotherNodeAfterAnUnplug) {
    testing::TempDir usb;
    testing::SimProcess unit({.serveOver = {"--hid", usb.path().string()}});
    ASSERT_EQ(unit.address(), (usb / "dev" / "hidraw0").string());
    const testing::HeadlessRun program(
        folder.path(), "hid:0665:5161", port, kReconnect,
        {{"BREVANTO_HIDRAW_SYSFS", (usb / "sys" / "class" / "hidraw").string()},
         {"BREVANTO_DEV_DIR", (usb / "dev").string()}});
    ASSERT_TRUE(readsAgain()) << program.output();

    ASSERT_EQ(unit.command("unplug"), "ok");
    EXPECT_TRUE(journalSays(program, "Connection to hid:0665:5161 lost: ")) << program.output();
    ASSERT_EQ(unit.command("plug"), "ok");
    EXPECT_TRUE(std::filesystem::exists(usb / "dev" / "hidraw1"));
    EXPECT_TRUE(journalSays(program, "Connected to hid:0665:5161 port and Inverter.", 2))
        << program.output();
    EXPECT_TRUE(readsAgain());
}

}  // namespace
}  // namespace brevanto
