// The read-only "Inverter" window: each fact by its label with the value
// the unit gave, "Not known yet" before it has, following the facts while
// shown and catching up when shown again.
#include "ui/inverterwindow.h"

#include <QGroupBox>
#include <QTest>

#include "knowledgefixture.h"

namespace brevanto {
namespace {

using testing::setting;

// Two values for the same key let the window be seen following a change; the float voltage sits in
// another group.
const InverterSetting kSbu =
    setting("output_source_priority", "Output source priority", SettingGroup::Priorities, "SBU");
const InverterSetting kSolarFirst = setting("output_source_priority", "Output source priority",
                                            SettingGroup::Priorities, "Solar first");
const InverterSetting kFloat =
    setting("battery_float_voltage", "Battery float voltage", SettingGroup::Battery, "54.0 V");

class InverterWindowTest : public testing::KnowledgeFixture {
protected:
    // The window follows the facts only while shown, so each test starts with it exposed.
    void SetUp() override {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Value labels are named "value_" plus the key; a missing label yields a marker text that
    // fails the comparison rather than crashing.
    QString value(const char* key) {
        const auto* label =
            window.findChild<QLabel*>(QStringLiteral("value_") + QLatin1String(key));
        return label != nullptr ? label->text() : QStringLiteral("(no such value)");
    }
    // isVisibleTo the box looks only at the note and its parents up to the box, and the exact text
    // must match too.
    bool saysNotKnown(const char* group) {
        const auto* box = window.findChild<QGroupBox*>(QString::fromLatin1(group));
        const auto* note = box->findChild<QLabel*>(QStringLiteral("NotKnown"));
        return note->isVisibleTo(box) && note->text() == QStringLiteral("Not known yet");
    }

    // Built over the fixture's knowledge and link state, which are constructed before it.
    InverterWindow window{knowledge, link};
};

TEST_F(InverterWindowTest, ShowsEachSettingsValueInItsGroupAndFollowsAChange) {
    EXPECT_TRUE(saysNotKnown("PrioritiesGroup"));
    EXPECT_TRUE(saysNotKnown("BatteryGroup"));
    knowledge.takeRatings({kSbu, kFloat});
    EXPECT_FALSE(saysNotKnown("PrioritiesGroup"));
    EXPECT_EQ(value("output_source_priority"), QStringLiteral("SBU"));
    EXPECT_EQ(value("battery_float_voltage"), QStringLiteral("54.0 V"));
    // The same label found under the group box and under the window shows it lies inside its
    // group.
    const auto* priorities = window.findChild<QGroupBox*>(QStringLiteral("PrioritiesGroup"));
    EXPECT_EQ(priorities->findChild<QLabel*>(QStringLiteral("value_output_source_priority")),
              window.findChild<QLabel*>(QStringLiteral("value_output_source_priority")));

    knowledge.takeRatings({kSolarFirst, kFloat});
    EXPECT_EQ(value("output_source_priority"), QStringLiteral("Solar first"));
}

TEST_F(InverterWindowTest, ShowsWhoTheUnitIsAndWhatItsWordCarries) {
    EXPECT_EQ(value("firmware"), QStringLiteral("Not known yet"));
    const InverterProblem hot =
        testing::problem(9, "over_temperature", "Over temperature", ProblemKind::Warning);
    const InverterProblem fan =
        testing::problem(10, "fan_locked", "Fan locked", ProblemKind::Warning);
    knowledge.takeFirmware("00040.09");
    // The word carries both problems and has only the fan on, so one shows "Off" and the other
    // "On".
    knowledge.takeWarnings(testing::word({hot, fan}, {fan}));
    EXPECT_EQ(value("firmware"), QStringLiteral("00040.09"));
    // A second firmware never given stays not known.
    EXPECT_EQ(value("firmware2"), QStringLiteral("Not known yet"));
    EXPECT_EQ(value("problem_over_temperature"), QStringLiteral("Off"));
    EXPECT_EQ(value("problem_fan_locked"), QStringLiteral("On"));
}

TEST_F(InverterWindowTest, CatchesUpWhenShownAgain) {
    // Facts taken while the window is hidden must show once it is shown again.
    window.hide();
    knowledge.takeRatings({kSbu});
    knowledge.takeFirmware("00040.09");
    window.show();
    EXPECT_EQ(value("output_source_priority"), QStringLiteral("SBU"));
    EXPECT_EQ(value("firmware"), QStringLiteral("00040.09"));
}

}  // namespace
}  // namespace brevanto
