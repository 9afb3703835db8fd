// "Close" answered Yes, whatever the link and the reading thread are doing:
// the thread ends, the timers stop, the day's events are written.
#include <gtest/gtest.h>

#include "hubfixture.h"
#include "support/tempdir.h"

namespace brevanto {
namespace {

using testing::HubFixture;

class HubCloseTest : public HubFixture {
protected:
    void startInTestMode() {
        start("[Main]\nMeasTime=0\n");
        hub->FormCreate();
        commands->TestClick(true);
        commands->Connect1Click();
        ASSERT_TRUE(serveUntil([this] { return hub->acquisition().loopCount() >= 1; }));
    }
    void closeWithYes() {
        commands->setReallyClose(true);
        prompts.queueAnswer(PromptAnswer::Yes);
        ASSERT_EQ(commands->FormClose(), CloseOutcome::Closed);
    }
    void expectEverythingStopped() {
        EXPECT_TRUE(hub->isShutDown());
        const MainTimers& timers = hub->timers();
        EXPECT_FALSE(timers.Timer.enabled() || timers.Timer1.enabled() || timers.Timer3.enabled());
        const int cycles = hub->acquisition().loopCount();
        invoker.runPending();
        EXPECT_EQ(hub->acquisition().loopCount(), cycles) << "the reading thread has ended";
        EXPECT_TRUE(std::filesystem::exists(eventFile()));
    }
};

// A mail the close gives up on is journaled, and that line reaches the
// journal's file, which was written before the mails were given up.
TEST_F(HubCloseTest, AMailGivenUpAtTheCloseIsInTheSavedJournal) {
    holdMails = true;
    mailDrainLimit = std::chrono::milliseconds(0);
    start("[LogIn]\nLogEvent=1\n");
    hub->FormCreate();
    hub->mail().SendMail("Inverter switched from Line-bypass to Battery: 07.03.2015 14:02:11", {});
    closeWithYes();
    EXPECT_NE(testing::readFile(eventFile())
                  .find("Mail not sent: Inverter switched from Line-bypass to Battery: "),
              std::string::npos)
        << testing::readFile(eventFile());
}

TEST_F(HubCloseTest, WhileTheThreadWaitsForAWebRequest) {
    startInTestMode();
    hub->reqByWeb().ReqByWebClick(true);
    ASSERT_TRUE(serveUntil([this] { return hub->acquisition().suspended(); }));
    closeWithYes();
    expectEverythingStopped();
}

TEST_F(HubCloseTest, AfterADisconnect) {
    startInTestMode();
    commands->Connect1Click();
    ASSERT_FALSE(hub->linkState().connected());
    closeWithYes();
    expectEverythingStopped();
}

TEST_F(HubCloseTest, WhileTheLogTimerRuns) {
    startInTestMode();
    hub->timers().Timer3.setEnabled(true);
    closeWithYes();
    expectEverythingStopped();
}

}  // namespace
}  // namespace brevanto
