// The protocol check at connect: after "QID", "QPI" says what the unit
// speaks; a unit of another protocol is told once and never connected.
#include <atomic>
#include <future>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "connectionfixture.h"
#include "link/frames.h"
#include "platform/queuedinvoker.h"
#include "scriptedunit.h"
#include "support/fixtures.h"
#include "support/waituntil.h"

namespace brevanto::testing {
namespace {

using Lines = std::vector<std::string>;

std::string capturedHex(std::string_view description) {
    for (const CapturedReply& reply : capturedReplies()) {
        if (reply.description == description) {
            return hexFromBytes(reply.bytes);
        }
    }
    ADD_FAILURE() << "no captured reply described as " << description;
    return {};
}

// The captured replies, by their descriptions.
constexpr const char* kPi18Frame =
    "QPI answered by a unit of the PI18 family: a frame that opens with '^'";
constexpr const char* kPi34Reply = "QPI: a unit of protocol PI34";
constexpr const char* kPi30Reply = "QPI: protocol PI30";
constexpr const char* kRefusal = "refusal of a command, valid check";
constexpr const char* kBadRefusal = "single bit flip K(0x4B)->O(0x4F) inside a NAK reply";

std::string speaksLine(const std::string& protocol) {
    return "This inverter speaks protocol " + protocol + "; Brevanto speaks PI30.";
}

class ConnectionProtocolTest : public ConnectionFixture {
protected:
    ConnectionProtocolTest() {
        settings = {.comPort = "COM3", .comPortIndex = 3, .autoSearch = false};
    }

    Lines linesAbout(std::string_view words) const {
        Lines found;
        for (const std::string& line : events.messages()) {
            if (line.find(words) != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }
};

struct UnitCase {
    const char* name;
    const char* qidReply;  // a captured reply, or nullptr for the simulator's own answer
    const char* qpiReply;
    bool connects;
    std::optional<std::string> protocolId;
};

void PrintTo(const UnitCase& c, std::ostream* os) {
    *os << c.name;
}

class UnitProtocolTest : public ConnectionProtocolTest,
                         public ::testing::WithParamInterface<UnitCase> {};

TEST_P(UnitProtocolTest, ConnectsOnlyAUnitThatSpeaksOurProtocol) {
    const UnitCase& c = GetParam();
    SimProcess& sim = placeSimulator(3);
    if (c.qidReply != nullptr) {
        ASSERT_EQ(sim.command("raw QID " + capturedHex(c.qidReply)), "ok");
    }
    ASSERT_EQ(sim.command("raw QPI " + capturedHex(c.qpiReply)), "ok");
    manager.ConnectInverter();

    EXPECT_EQ(linkState.connected(), c.connects);
    EXPECT_EQ(link.isOpen(), c.connects);
    EXPECT_EQ(readingStarts, c.connects ? 1 : 0);
    EXPECT_EQ(linkState.protocolId(), c.protocolId);
    if (c.connects) {
        EXPECT_EQ(takeEvents(), (Lines{"Inverter connected.",
                                       "Connected to " + portPath(3) + " port and Inverter."}));
        EXPECT_EQ(prompts.messages(), Lines{});
        return;
    }
    const Lines told{speaksLine(*c.protocolId)};
    EXPECT_EQ(events.messagesOf(EventKind::Connection), told);
    EXPECT_EQ(events.messagesAt(EventLevel::Error), told);
    EXPECT_EQ(takeEvents(), told);
    EXPECT_EQ(prompts.messages(), told);
    EXPECT_EQ(linkState.phase(), LinkPhase::Failed);
    EXPECT_EQ(linkState.labelCaption(), "Error");
    EXPECT_EQ(stopReading, true);
    EXPECT_TRUE(portFree(3));
}

INSTANTIATE_TEST_SUITE_P(
    Units, UnitProtocolTest,
    ::testing::Values(UnitCase{"Pi18", kPi18Frame, kPi30Reply, false, "PI18"},
                      UnitCase{"Pi34", nullptr, kPi34Reply, false, "PI34"},
                      UnitCase{"Pi30", nullptr, kPi30Reply, true, "PI30"},
                      // Older units say nothing of their protocol.
                      UnitCase{"RefusesQpi", nullptr, kRefusal, true, std::nullopt},
                      UnitCase{"GarblesQpi", nullptr, kBadRefusal, true, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The simulator refuses what it does not know; this unit says nothing.
TEST_F(ConnectionProtocolTest, AUnitSilentToQpiConnectsAsBefore) {
    const ScriptedUnit unit(portPath(3), {{"QID", replyFrame("92933330105010")}});
    manager.ConnectInverter();
    EXPECT_TRUE(linkState.connected());
    EXPECT_EQ(linkState.inverterSerial(), "92933330105010");
    EXPECT_EQ(linkState.protocolId(), std::nullopt);
    EXPECT_EQ(takeEvents(), (Lines{"Inverter connected.",
                                   "Connected to " + portPath(3) + " port and Inverter."}));
    EXPECT_EQ(link.failures().noReply, 1u);
}

// Its frames give it away at "QID": it is not asked more, each question
// costing a time-out it will not answer.
TEST_F(ConnectionProtocolTest, APi18UnitIsKnownByItsFirstAnswer) {
    const ScriptedUnit unit(portPath(3), {{"QID", bytesFromHex(capturedHex(kPi18Frame))}});
    manager.ConnectInverter();
    EXPECT_EQ(unit.heard(), Lines{"QID"});
    EXPECT_EQ(prompts.messages(), Lines{speaksLine("PI18")});
    EXPECT_FALSE(linkState.connected());
}

TEST_F(ConnectionProtocolTest, ASearchStopsAtAUnitOfAnotherProtocol) {
    settings.autoSearch = true;
    ASSERT_EQ(placeSimulator(5).command("raw QPI " + capturedHex(kPi34Reply)), "ok");
    placeSimulator(6);
    manager.ConnectInverter();
    EXPECT_FALSE(linkState.connected());
    EXPECT_EQ(events.messagesOf(EventKind::Connection), Lines{speaksLine("PI34")});
    EXPECT_EQ(linesAbout("COM6"), Lines{});
    EXPECT_TRUE(portFree(5));
}

// An unattended monitor keeps trying, and meets the same unit each time:
// it hears of it once, again when the unit is another, and again after a
// unit of ours has connected.
TEST_F(ConnectionProtocolTest, RepeatedReconnectsTellEachFindingOnce) {
    settings.autoReConnect = true;
    SimProcess& sim = placeSimulator(3);
    const auto queue = [&](const std::string& command, const char* reply) {
        ASSERT_EQ(sim.command("raw " + command + " " + capturedHex(reply)), "ok");
    };
    queue("QPI", kPi34Reply);
    manager.connectAndKeepTrying();
    ASSERT_TRUE(timerConnect.enabled());
    for (int attempt = 1; attempt <= 3; ++attempt) {
        queue("QPI", kPi34Reply);
        manager.TimerConnectTimer();
        ASSERT_FALSE(linkState.connected()) << attempt;
    }
    // A quiet attempt keeps to the reconnect's one line.
    EXPECT_EQ(events.messages().back(),
              "AutoReconnect executed: Inverter speaks protocol PI34. Next attempt in 40 s.");

    queue("QID", kPi18Frame);
    manager.TimerConnectTimer();
    queue("QPI", kPi30Reply);
    manager.TimerConnectTimer();
    ASSERT_TRUE(linkState.connected());

    manager.ConnectInverter();  // the user disconnects ...
    queue("QID", kPi18Frame);
    manager.ConnectInverter();  // ... and meets the last one again
    const Lines told{speaksLine("PI34"), speaksLine("PI18"), speaksLine("PI18")};
    EXPECT_EQ(linesAbout("Brevanto speaks"), told);
    EXPECT_EQ(prompts.messages(), told);
}

// A box that notes the thread it is shown on and whether, while it is up,
// the link can be used: a box waits for the main thread, which may itself
// be waiting for the port.
class BoxWatchingThePort final : public Prompts {
public:
    InverterLink* link = nullptr;
    std::vector<std::thread::id> shownOn;
    std::vector<bool> portFreeMeanwhile;

    void showMessage(std::string_view) override {
        shownOn.push_back(std::this_thread::get_id());
        auto closed = std::async(std::launch::async, [this] { link->close(); });
        portFreeMeanwhile.push_back(closed.wait_for(kWaitGuard) == std::future_status::ready);
    }
    void showWarning(std::string_view text) override { showMessage(text); }
    PromptAnswer ask(std::string_view) override { return PromptAnswer::Yes; }
    void showCaptionedWarning(std::string_view, std::string_view text) override {
        showMessage(text);
    }
    PromptAnswer confirm(std::string_view) override { return PromptAnswer::Yes; }
};

class BackgroundProtocolTest : public ConnectionProtocolTest {
protected:
    BackgroundProtocolTest() { boxes.link = &boxLink; }

    BoxWatchingThePort boxes;
    InverterLink boxLink{boxes, events, [this] { return linkState.connected(); }};
    QueuedInvoker mainThread;
    ConnectionManager threaded{boxLink,
                               linkState,
                               events,
                               [this] {
                                   return PortMap({{3, portPath(3)}});
                               },
                               [this] { return settings; },
                               ConnectionTimers{timer, timer1, timer3, timerConnect, timerOff},
                               ConnectionHooks{},
                               &mainThread};
};

TEST_F(BackgroundProtocolTest, TheFindingIsShownOnTheMainThreadWithThePortFree) {
    ASSERT_EQ(placeSimulator(3).command("raw QPI " + capturedHex(kPi34Reply)), "ok");
    std::atomic<bool> done{false};
    threaded.ConnectInverter([&done] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done.load(); }, mainThread));
    EXPECT_EQ(boxes.shownOn, std::vector<std::thread::id>{std::this_thread::get_id()});
    EXPECT_EQ(boxes.portFreeMeanwhile, std::vector<bool>{true});
    EXPECT_FALSE(linkState.connected());
}

}  // namespace
}  // namespace brevanto::testing
