// What the main window and the energy viewer show of the unit's own facts:
// the second PV string beside the panels, the unit's counters beside the
// program's, the Inverter window from the View menu, and the tray's notices
// of the journal's beginnings of a warning or a fault.
#include <memory>
#include <thread>
#include <vector>

#include <QAction>
#include <QGroupBox>
#include <QTest>

#include "formfixture.h"
#include "support/manualclock.h"
#include "support/recordingprompts.h"
#include "support/tempdir.h"
#include "ui/inverterwindow.h"
#include "ui/problemnotices.h"
#include "ui/tlistenergy.h"

namespace brevanto {
namespace {

using testing::FormFixture;

// The labels that must keep their place and size when the second PV group appears.
constexpr const char* kValuePanels[] = {
    "Label4",  "Label5",  "Panel6",  "Panel25", "Panel7",  "Panel1",  "Panel5",  "Panel8",
    "Panel13", "Panel15", "Panel12", "Panel11", "Panel10", "Panel9",  "Panel14", "Panel16",
    "Panel17", "Panel18", "Panel19", "Panel20", "Panel21", "Panel22", "Panel23", "Panel24"};

class InverterFactsFormTest : public FormFixture {
protected:
    InverterKnowledge& knowledge() { return hub->acquisition().knowledge(); }
    std::vector<QRect> panelPlaces() {
        std::vector<QRect> places;
        for (const char* name : kValuePanels) {
            const QLabel* label = control<QLabel>(name);
            // Places are mapped into the form's own coordinates, so a label whose parent moves
            // counts as moved.
            places.emplace_back(label->mapTo(form.get(), QPoint(0, 0)), label->size());
        }
        return places;
    }
};

TEST_F(InverterFactsFormTest, ShowsTheSecondPvStringOnlyOnUnitsThatHaveOne) {
    create();
    // The style sheet and a shown, exposed window give the geometry the program would lay out.
    form->setStyleSheet(testing::amethystSheet());
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const std::vector<QRect> before = panelPlaces();
    const QWidget* memo = control<QWidget>("Memo1");
    const QRect pane = memo->geometry();
    auto* group = control<QGroupBox>("GroupBoxPv2");
    EXPECT_TRUE(group->isHidden());

    // These three numbers show as current 1.0, voltage 202.0 and power 205, the power with no
    // decimals.
    knowledge().takeSecondPv(SecondPvString{1.0, 202.0, 205.0});
    EXPECT_FALSE(group->isHidden());
    EXPECT_EQ(panel("PanelPv2Voltage"), QStringLiteral("202.0"));
    EXPECT_EQ(panel("PanelPv2Current"), QStringLiteral("1.0"));
    EXPECT_EQ(panel("PanelPv2Power"), QStringLiteral("205"));
    // Layout settles on the event loop, so the test spins until the pane has moved down below the
    // new group.
    ASSERT_TRUE(spinUntil([memo, pane] { return memo->y() > pane.y(); }));
    // The window grows: every other panel and the event pane keep their
    // place and size.
    EXPECT_EQ(panelPlaces(), before);
    EXPECT_EQ(memo->size(), pane.size());

    knowledge().takeSecondPv(std::nullopt);
    EXPECT_TRUE(group->isHidden());
    // Once the group is hidden again, the test waits for the central widget to come back to 844 by
    // 551.
    EXPECT_TRUE(spinUntil([this] { return form->centralWidget()->size() == QSize(844, 551); }));
}

TEST_F(InverterFactsFormTest, TheEnergyViewerShowsTheUnitsCountersBesideTheProgramsOwn) {
    create();
    TListEnergy energy(hub->dailyData().energy().table());
    // The energy viewer lives on this test's stack, so it is handed to the form here and taken
    // away again before the test ends.
    form->setLogViewers(nullptr, nullptr, &energy);
    const auto text = [&energy](const char* name) {
        return energy.findChild<QLabel*>(QString::fromLatin1(name))->text();
    };
    auto* counters = energy.findChild<QGroupBox*>(QStringLiteral("UnitCounters"));
    ASSERT_NE(counters, nullptr);
    EXPECT_TRUE(counters->isHidden());

    InverterCounters answered;
    // The unit's counters show divided by 1000 with three decimals: 2500 gives "2.500" and 1234567
    // gives "1234.567"; a counter the unit did not give shows a dash.
    answered.pvToday = 2500;
    answered.pvTotal = 1234567;
    knowledge().takeCounters(answered);
    EXPECT_FALSE(counters->isHidden());
    EXPECT_EQ(text("UnitPvToday"), QStringLiteral("2.500"));
    EXPECT_EQ(text("UnitPvTotal"), QStringLiteral("1234.567"));
    EXPECT_EQ(text("UnitLoadToday"), QStringLiteral("\u2014"));
    // The program's own, as its main window shows them.
    EXPECT_EQ(text("OwnPvToday"), panel("Panel16"));
    EXPECT_EQ(text("OwnPvTotal"), panel("Panel20"));
    form->setLogViewers(nullptr, nullptr, nullptr);
}

TEST_F(InverterFactsFormTest, TheViewMenuBringsUpTheInverterWindow) {
    create();
    EXPECT_FALSE(form->inverterWindow().isVisible());
    // The menu action is found by name and triggered directly.
    control<QAction>("Inverter")->trigger();
    EXPECT_TRUE(form->inverterWindow().isVisible());
    EXPECT_EQ(form->inverterWindow().windowTitle(), QStringLiteral("Inverter"));
}

class ProblemNoticesTest : public ::testing::Test {
protected:
    // Each notice is recorded on the fixture; the returned object must stay alive for notices to
    // arrive.
    std::unique_ptr<ProblemNotices> listen() {
        return std::make_unique<ProblemNotices>(
            journal, invoker, [this](const ProblemNotice& notice) { told.push_back(notice); });
    }

    testing::ManualClock clock;
    testing::RecordingPrompts prompts;
    testing::TempDir dir;
    DateTimeFormat format{"%d.%m.%Y", "%H:%M:%S"};
    EventLog journal{clock, format, prompts, dir.path()};
    QueuedInvoker invoker;
    std::vector<ProblemNotice> told;
};

TEST_F(ProblemNoticesTest, TellsWhereAWarningOrAFaultBeganByTheLinesKindAlone) {
    const auto notices = listen();
    // Only lines written with a fault or warning kind are told: the problem-ended line and the
    // plain line with the same words are not. The flag is true for the fault and false for the
    // warning.
    journal.WriteEvent(EventKind::InverterFault, EventLevel::Error, "Inverter fault: Bus over.");
    journal.WriteEvent(EventKind::InverterProblemEnded, EventLevel::Information,
                       "Inverter fault ended: Bus over.");
    journal.WriteEvent("Inverter fault: Bus over.");
    journal.WriteEvent(EventKind::InverterWarning, EventLevel::Warning,
                       "Inverter warning: Fan locked.");
    // Notices travel through the invoker, so none arrive until it runs.
    invoker.runPending();
    EXPECT_EQ(told, (std::vector<ProblemNotice>{{true, "Inverter fault: Bus over."},
                                                {false, "Inverter warning: Fan locked."}}));
}

TEST_F(ProblemNoticesTest, ALineFromAnotherThreadIsToldOnTheMainThreadAndNeverOnceGone) {
    auto notices = listen();
    const auto writeFromAnotherThread = [this] {
        std::thread([this] {
            journal.WriteEvent(EventKind::InverterFault, EventLevel::Error, "Inverter fault: x.");
        }).join();
    };
    writeFromAnotherThread();
    EXPECT_TRUE(told.empty());
    invoker.runPending();
    EXPECT_EQ(told.size(), 1u);

    writeFromAnotherThread();
    // The listener goes away while its notice is still queued, and the drain must not reach the
    // callback: told stays at one.
    notices.reset();
    invoker.runPending();
    EXPECT_EQ(told.size(), 1u);
}

}  // namespace
}  // namespace brevanto
