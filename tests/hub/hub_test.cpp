// The program's life without its window: construction, creation, the first
// show's auto-connect against the simulator, the display refresh, the tick
// and the close, as the main window drives them.
#include <gtest/gtest.h>

#include "hubfixture.h"
#include "support/simsettings.h"

namespace brevanto {
namespace {

using testing::HubFixture;

class HubTest : public HubFixture {
protected:
    // Brings a hub to the connected state the way the window does. The simulator must be placed
    // before start so that its link is written in as COM1, and it is loaded with a reading first.
    // An ASSERT here ends only this helper, not the calling test.
    void connectToSimulator() {
        placeSimulator();
        // The readings that later tests find on the display come from this payload; the simulator
        // answers "ok" to a command it accepts.
        ASSERT_EQ(sim->command(std::string("qpigs ") + testing::kBatteryReadingPayload), "ok");
        start(testing::kAutoConnectToCom1);
        hub->FormCreate();
        commands->FormShow();
        // The wait is on the caption the window would show, not on connected(), so it also covers
        // the label being updated.
        ASSERT_TRUE(serveUntil([this] { return hub->linkState().labelCaption() == "Connected"; }));
    }
};

// Only the constructor has run here, with no FormCreate. The log directory, the clock text from
// the fixture's clock, the page templates and the log interval are already set, while both timers
// stay off and acquisition stays suspended.
TEST_F(HubTest, ConstructionBuildsTheStateInItsOrder) {
    start("[Main]\nUpdateLog=4\n");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Log"));
    EXPECT_EQ(hub->display().clockText(), "07.03.2015 14:02:11");
    const PageTemplates& pages = hub->pages();
    EXPECT_EQ(mainPageLine(lines().mainFooter),
              R"(Brevanto v. 1.1.7.1 - by CorvellaSoft - <a href="/Chart">Day chart</a>)");
    EXPECT_EQ(pages.TimerPage().line(lines().timerFooter), "Brevanto v. 1.1.7.1 - by CorvellaSoft");
    // Loading sets the log interval; the rest of the settings is applied by
    // the creation step.
    EXPECT_EQ(hub->timers().Timer3.interval(), 950000);
    EXPECT_EQ(mainPageLine(lines().heading), "Welcome to Quennick Server");
    EXPECT_FALSE(hub->timers().Timer.enabled());
    EXPECT_FALSE(hub->timers().Timer1.enabled());
    EXPECT_TRUE(hub->acquisition().suspended());
    EXPECT_TRUE(prompts.messages().empty());
}

// A plain file named Log blocks the directory. Start then shows exactly this one message, and
// FormCreate still goes on.
TEST_F(HubTest, ALogDirectoryThatCannotBeMadeIsSaidAndTheProgramGoesOn) {
    testing::writeFile(dir / "Log", "a file where the directory belongs");
    start();
    EXPECT_EQ(prompts.messages(),
              (std::vector<std::string>{
                  "Cannot create Directory for log file. Current directory will be used."}));
    hub->FormCreate();
    // An empty parent path means the event file name stands alone, so the file lands in the
    // current directory, as the message says.
    EXPECT_EQ(hub->eventLog().currentPath().parent_path(), std::filesystem::path());
}

TEST_F(HubTest, CreationReloadsTodaysEventsAndAppliesTheSettings) {
    start("[Main]\nRefreshWeb=6\n[BasicInfo]\nAC Voltage=Mains\n[Http]\nTitle=Off-grid <home>\n");
    // Naming the event file before FormCreate lets eventFile() give today's path so the test can
    // seed it. FormCreate must then read it back into the list.
    hub->eventLog().NameEventFile();
    testing::writeFile(eventFile(), "[07.03.2015 09:00:00] earlier today \r\n");
    hub->FormCreate();
    // The entry keeps its trailing space; only the CR LF line ending is dropped.
    EXPECT_EQ(events(), (std::vector<std::string>{"[07.03.2015 09:00:00] earlier today "}));
    EXPECT_EQ(mainPageLine(lines().refresh),
              "<meta http-equiv=\"Content-Language\" content=\"en-gb\">");
    EXPECT_EQ(mainPageLine(lines().title), "Brevanto");
    // The [Http] Title goes into the heading as written, angle brackets included, while the page
    // title stays the program name.
    EXPECT_EQ(mainPageLine(lines().heading), "Off-grid <home>");
    // The [BasicInfo] label replaces the first basic name, and the page adds its unit in brackets;
    // the labels listener gets the bare name.
    EXPECT_EQ(mainPageLine(lines().nameVar[0]), "Mains (V)");
    EXPECT_EQ(mainPageLine(lines().nameVar[13]), "Inverter HS Temperature (C)");
    EXPECT_EQ(mainPageLine(lines().name[1]), "Solar Power (W)");
    EXPECT_EQ(labels.basic[0], "Mains");
    EXPECT_EQ(labels.computed[1], "Solar Power");
    EXPECT_EQ(labels.units[1], "W");
    EXPECT_EQ(hub->timers().Timer1.interval(), 5000);
}

// A port that does not parse yields one event and stops only the web server; the measurement time
// and the Aux1 label still apply.
TEST_F(HubTest, AWebPortThatIsNoNumberIsSaidAndEverythingElseStillApplies) {
    start("[Main]\nMeasTime=7\n[Http]\nPort=eighty\n[ComputedInfo]\nAux1=Sun today\n");
    hub->FormCreate();
    EXPECT_TRUE(hasEvent("Failed to activate WEB server."));
    EXPECT_EQ(hub->timers().Timer1.interval(), 3600000);
    EXPECT_EQ(labels.computed[0], "Sun today");
    EXPECT_EQ(mainPageLine(lines().name[0]), "Sun today (kWh)");
}

TEST_F(HubTest, TheFirstShowConnectsAndTheDisplayCarriesTheReadings) {
    connectToSimulator();
    // hasEvent matches line endings, so only the tail of the connection message is checked.
    EXPECT_TRUE(hasEvent(" port and Inverter."));
    EXPECT_TRUE(hub->timers().Timer.enabled());
    // The reading is taken on the reading thread; serving the main thread until StatusValid lets
    // the result be handed over before the tick.
    ASSERT_TRUE(serveUntil([this] { return hub->acquisition().readings().StatusValid; }));

    // Calling the timer handler directly gives one known refresh instead of waiting for the timer.
    hub->TimerTimer();
    const DisplayTexts& shown = hub->display().texts();
    // The battery slot is found as kBatteryVoltage - 1, so the constant counts from one.
    EXPECT_EQ(shown.basic[kBatteryVoltage - 1], "52.10[52.20]");
    EXPECT_EQ(shown.basic[0], "238.3");
    EXPECT_EQ(shown.computed[0], "0.000");
    EXPECT_EQ(shown.mode, "Line (bypass)");
    ASSERT_FALSE(displays.empty());
    // The last listener notice must equal the hub's own texts, so the window is shown exactly what
    // the display holds.
    EXPECT_EQ(displays.back(), shown);
    EXPECT_EQ(mainPageLine(lines().bVar[kBatteryVoltage - 1]), "52.10[52.20]");
    EXPECT_EQ(mainPageLine(lines().bVar[0]), "238.3");
    EXPECT_EQ(mainPageLine(lines().var[0]), "0.000");
    EXPECT_EQ(mainPageLine(lines().modeStatus), "Line (bypass)");
    // The page time stamp is the reading's own measurement text, not the clock text.
    EXPECT_EQ(mainPageLine(lines().timeStamp), hub->acquisition().readings().MeasTimeText);

    // A later show, back from the tray, connects nothing again.
    commands->FormShow();
    EXPECT_TRUE(hub->linkState().connected());
}

TEST_F(HubTest, OnlyAReallyMeantCloseAsksAndNoKeepsEverythingRunning) {
    connectToSimulator();
    // Without ReallyClose, a close goes to the tray and asks nothing.
    EXPECT_EQ(commands->FormClose(), CloseOutcome::ToTray);
    EXPECT_TRUE(prompts.questions().empty());

    commands->setReallyClose(true);
    prompts.queueAnswer(PromptAnswer::No);
    EXPECT_EQ(commands->FormClose(), CloseOutcome::Aborted);
    EXPECT_EQ(prompts.questions(), (std::vector<std::string>{"Close Brevanto?"}));
    EXPECT_TRUE(hasEvent("Closing program aborted."));
    // Answering No also clears ReallyClose and leaves the main timer running, so the next close
    // goes to the tray again without a question.
    EXPECT_FALSE(commands->ReallyClose());
    EXPECT_TRUE(hub->timers().Timer.enabled());
    EXPECT_EQ(commands->FormClose(), CloseOutcome::ToTray);
}

TEST_F(HubTest, CloseWithYesStopsTheReaderAndWritesTheDaysEvents) {
    connectToSimulator();
    // Waiting for one finished loop means the reading thread has really run before the close stops
    // it.
    ASSERT_TRUE(serveUntil([this] { return hub->acquisition().loopCount() >= 1; }));
    commands->setReallyClose(true);
    EXPECT_EQ(commands->FormClose(), CloseOutcome::Closed);
    EXPECT_TRUE(hub->isShutDown());
    EXPECT_FALSE(hub->timers().Timer.enabled());
    EXPECT_FALSE(hub->timers().Timer1.enabled());
    // After shutdown, Timer1 is left at 1000 rather than at the measurement interval.
    EXPECT_EQ(hub->timers().Timer1.interval(), 1000);
    const std::string saved = testing::readFile(eventFile());
    // Each event is saved with its trailing space followed by CR LF.
    EXPECT_NE(saved.find(" port and Inverter. \r\n"), std::string::npos);
    // The port is free again for whoever comes next.
    InverterLink other{prompts, hub->eventLog(), [] { return false; }};
    EXPECT_EQ(other.open(sim->linkPath().string()), 0);
}

// With LogEvent=0, a shutdown writes no event file even after FormCreate.
TEST_F(HubTest, WithTheEventLogOffClosingWritesNoEventFile) {
    start("[LogIn]\nLogEvent=0\n");
    hub->FormCreate();
    hub->ShutDown();
    EXPECT_FALSE(std::filesystem::exists(eventFile()));
}

TEST_F(HubTest, ClearAsksAndKeepsTheFile) {
    start();
    hub->FormCreate();
    hub->eventLog().WriteEvent("something");
    ASSERT_TRUE(hub->eventLog().SaveEventLog());
    const std::string saved = testing::readFile(eventFile());
    ASSERT_NE(saved.find("something"), std::string::npos);
    // Only one answer is queued. The first clear is refused and keeps the entry; the second, with
    // no answer queued, empties the list.
    prompts.queueAnswer(PromptAnswer::No);
    commands->Button4Click();
    EXPECT_EQ(events().size(), 1u);
    commands->Button4Click();
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(prompts.questions(),
              (std::vector<std::string>(2, "Event log will be deleted. Are you sure?")));
    // Clearing changes only the list in memory; the saved file keeps its bytes.
    EXPECT_EQ(testing::readFile(eventFile()), saved);
}

TEST_F(HubTest, ATimeThatDoesNotReadIsNamedAfterTheDaysEventsAreReadBack) {
    // The day's file is made by hand before start; its folders run year/month/day without leading
    // zeros.
    const auto todaysFile = dir / "Log/LogEvent/2015/3/7/EventLog7-3-2015.txt";
    std::filesystem::create_directories(todaysFile.parent_path());
    testing::writeFile(todaysFile, "[earlier] written this morning \r\n");
    start("[Timer]\nTime A ON=6:30\nTime B OFF=half past six\n");
    hub->FormCreate();
    // The read-back line comes first and the bad-time event follows, so the settings problem is
    // logged only after the day's events are reloaded.
    EXPECT_EQ(events(), (std::vector<std::string>{
                            "[earlier] written this morning ",
                            "[07.03.2015 14:02:11] Settings file: [Timer] Time B "
                            "OFF=half past six is no time of day; 00:00:00 is used. "}));
    // A time that reads, 6:30, becomes hours and minutes, with seconds 0.
    EXPECT_EQ(hub->settings().AppSettings().timeOn[0].time, (TimeOfDay{6, 30, 0}));
}

TEST_F(HubTest, TheReqByWebBoxRunsItsHandlerOnlyWhenItChanges) {
    start("[Main]\nAutoReConnect=1\n");
    hub->FormCreate();
    // Setting the box to the value it already has, false, notifies nothing.
    hub->reqByWeb().setBox(false);
    EXPECT_TRUE(reqByWebBoxes.empty());
    hub->reqByWeb().setBox(true);
    EXPECT_EQ(reqByWebBoxes, (std::vector<bool>{true}));
    EXPECT_TRUE(hasEvent("Setting RequestByWeb option."));
    // Turning the box on logs the option and switches AutoReConnect off; clicking it off turns
    // AutoReConnect back on.
    EXPECT_FALSE(hub->settings().AppSettings().autoReConnect);
    EXPECT_TRUE(hub->settings().AppSettings().reqByWeb);
    hub->reqByWeb().ReqByWebClick(false);
    EXPECT_TRUE(hub->settings().AppSettings().autoReConnect);
}

// A stored ReqByWeb=1 checks the box during FormCreate, notifies once, and overrides
// AutoReConnect=1 just as a click would.
TEST_F(HubTest, AStoredReqByWebHoldsFromTheStart) {
    start("[Main]\nAutoReConnect=1\n[Http]\nReqByWeb=1\n");
    hub->FormCreate();
    EXPECT_EQ(reqByWebBoxes, (std::vector<bool>{true}));
    EXPECT_TRUE(hub->reqByWeb().checked());
    EXPECT_TRUE(hasEvent("Setting RequestByWeb option."));
    EXPECT_FALSE(hub->settings().AppSettings().autoReConnect);
}

TEST_F(HubTest, TheDialogsBoxesFollowTheReqByWebBox) {
    start("[Main]\nAutoReConnect=1\n");
    hub->FormCreate();
    std::vector<std::string> dialog;
    hub->setSettingsDialog(
        {.reqByWeb = {
             .reqByWeb = [&](bool on) { dialog.push_back(on ? "web" : "-web"); },
             .autoReConnect = [&](bool on) { dialog.push_back(on ? "auto" : "-auto"); },
         }});
    hub->reqByWeb().ReqByWebClick(true);
    // Turning the mode on clears auto-reconnect before it checks web.
    EXPECT_EQ(dialog, (std::vector<std::string>{"-auto", "web"}));
    dialog.clear();
    hub->reqByWeb().ReqByWebClick(false);
    // Turning the mode off sets auto-reconnect twice before it clears web; the exact sequence,
    // duplicate included, is pinned.
    EXPECT_EQ(dialog, (std::vector<std::string>{"auto", "auto", "-web"}));
}

TEST_F(HubTest, CommittingTheDialogsCopyAppliesAndSavesIt) {
    start();
    hub->FormCreate();
    // Edits go to the pending copy; AppSettings change only on commit, which also resets Timer1
    // and writes brevanto.INI in the working directory.
    TDati& pending = hub->settings().PendingSettings();
    pending.measTime = 3;
    pending.title = "Cabin";
    hub->CommitPendingSettings();
    EXPECT_EQ(hub->settings().AppSettings().title, "Cabin");
    EXPECT_EQ(hub->timers().Timer1.interval(), 10000);
    const std::string saved = testing::readFile(dir / "brevanto.INI");
    EXPECT_NE(saved.find("MeasTime=3"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Title=Cabin"), std::string::npos) << saved;
}

TEST_F(HubTest, EveryFinishedReadingReachesThePanelsBeforeTheNextTick) {
    connectToSimulator();
    const std::size_t shown = displays.size();
    // Both counts are taken first, so the wait needs a loop that ends after this point, and that
    // loop must add a display notice and update the page.
    const int cycles = hub->acquisition().loopCount();
    ASSERT_TRUE(serveUntil([&] { return hub->acquisition().loopCount() >= cycles + 1; }));
    ASSERT_GT(displays.size(), shown);
    EXPECT_EQ(displays.back().basic[0], "238.3");
    EXPECT_EQ(mainPageLine(lines().bVar[0]), "238.3");
}

TEST_F(HubTest, InTheReqByWebModeEachWebRequestBuysOneCycle) {
    connectToSimulator();
    hub->reqByWeb().ReqByWebClick(true);
    // The thread reaches its suspended state only while the main thread is served, so the test
    // waits for it.
    ASSERT_TRUE(serveUntil([this] { return hub->acquisition().suspended(); }));
    const int cycles = hub->acquisition().loopCount();
    // One wake must give exactly one more loop and then suspend again.
    hub->acquisition().wakeForWeb();
    ASSERT_TRUE(serveUntil([&] {
        return hub->acquisition().loopCount() == cycles + 1 && hub->acquisition().suspended();
    }));
    // Leaving the mode reads on by itself again.
    hub->reqByWeb().ReqByWebClick(false);
    EXPECT_TRUE(serveUntil([&] { return hub->acquisition().loopCount() >= cycles + 2; }));
}

TEST_F(HubTest, AWebRequestWakesNothingWhileTheLinkIsDown) {
    start();
    hub->FormCreate();
    hub->reqByWeb().ReqByWebClick(true);
    // With no link, the wake leaves acquisition suspended and no loop runs.
    hub->acquisition().wakeForWeb();
    EXPECT_TRUE(hub->acquisition().suspended());
    EXPECT_EQ(hub->acquisition().loopCount(), 0);
}

}  // namespace
}  // namespace brevanto
