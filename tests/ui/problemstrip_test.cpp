// The main window's strip of the unit's active warnings and faults, in the
// program's style: there only while something is on, each problem by name
// in its class's colour, grey while the link is not running.
#include "ui/problemstrip.h"

#include <QMainWindow>
#include <QTest>

#include "formfixture.h"
#include "knowledgefixture.h"

namespace brevanto {
namespace {

using testing::backgroundOf;
using testing::problem;
using testing::word;

const InverterProblem kBusOver = problem(3, "bus_over", "Bus over", ProblemKind::Fault);
const InverterProblem kBatteryLow =
    problem(11, "battery_low_alarm", "Battery low alarm", ProblemKind::Warning);

bool isRed(const QColor& c) {
    return c.red() > 150 && c.green() < 90 && c.blue() < 90;
}
bool isAmber(const QColor& c) {
    return c.red() > 200 && c.green() > 150 && c.blue() < 120;
}
// Grey, as the program's violet greys go: no colour stands out.
bool isGrey(const QColor& c) {
    return c.hsvSaturation() < 40;
}

class ProblemStripTest : public testing::KnowledgeFixture {
protected:
    void SetUp() override {
        window.setStyleSheet(testing::amethystSheet());
        window.setCentralWidget(new QLabel(QStringLiteral("panels")));
        window.addToolBar(strip);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QLabel* chip(const char* name) { return strip->findChild<QLabel*>(QString::fromLatin1(name)); }
    QString caption() { return chip("ProblemCaption")->text(); }
    // The problems' names in the strip's order.
    QStringList names() {
        QStringList shown;
        for (const QLabel* label : strip->findChildren<QLabel*>()) {
            if (label->property("kind").isValid()) {
                shown << label->text();
            }
        }
        return shown;
    }

    QMainWindow window;
    ProblemStrip* strip = new ProblemStrip(knowledge, link, &window);
};

TEST_F(ProblemStripTest, NamesEachProblemInItsClasssColour) {
    link.setPhase(LinkPhase::Running);
    knowledge.takeWarnings(word({kBusOver, kBatteryLow}, {kBatteryLow, kBusOver}));
    ASSERT_TRUE(strip->isVisible());
    QLabel* fault = chip("problem_bus_over");
    QLabel* warning = chip("problem_battery_low_alarm");
    ASSERT_NE(fault, nullptr);
    ASSERT_NE(warning, nullptr);
    // The fault comes first, whatever the word's order.
    EXPECT_EQ(names(),
              QStringList({QStringLiteral("Bus over"), QStringLiteral("Battery low alarm")}));
    EXPECT_TRUE(isRed(backgroundOf(*fault))) << backgroundOf(*fault).name().toStdString();
    EXPECT_TRUE(isAmber(backgroundOf(*warning))) << backgroundOf(*warning).name().toStdString();
    // Dark ink on amber, white on red: both read at a glance.
    EXPECT_LT(warning->palette().color(QPalette::WindowText).lightness(), 80);
    EXPECT_GT(fault->palette().color(QPalette::WindowText).lightness(), 230);
}

TEST_F(ProblemStripTest, IsThereOnlyWhileSomethingIsOn) {
    link.setPhase(LinkPhase::Running);
    EXPECT_FALSE(strip->isVisible());
    knowledge.takeWarnings(word({kBusOver, kBatteryLow}, {}));
    EXPECT_FALSE(strip->isVisible());
    knowledge.takeWarnings(word({kBusOver, kBatteryLow}, {kBatteryLow}));
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(names(), QStringList(QStringLiteral("Battery low alarm")));
    knowledge.takeWarnings(word({kBusOver, kBatteryLow}, {}));
    EXPECT_FALSE(strip->isVisible());
    EXPECT_TRUE(names().isEmpty());
}

TEST_F(ProblemStripTest, GreysAnOldListWhileTheLinkIsNotRunning) {
    link.setPhase(LinkPhase::Running);
    knowledge.takeWarnings(word({kBusOver, kBatteryLow}, {kBusOver, kBatteryLow}));
    link.setPhase(LinkPhase::Idle);
    ASSERT_TRUE(strip->isVisible());
    EXPECT_TRUE(caption().contains(QStringLiteral("not running"))) << caption().toStdString();
    for (const char* name : {"problem_bus_over", "problem_battery_low_alarm"}) {
        EXPECT_TRUE(isGrey(backgroundOf(*chip(name)))) << name;
    }
    link.setPhase(LinkPhase::Running);
    EXPECT_FALSE(caption().contains(QStringLiteral("not running")));
    EXPECT_TRUE(isRed(backgroundOf(*chip("problem_bus_over"))));
}

}  // namespace
}  // namespace brevanto
