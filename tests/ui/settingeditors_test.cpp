// The Inverter window's editors: shown only while control is on, each
// showing the unit's value, asking before anything goes out with the value
// now and the new one, and telling what came of it.
#include "ui/settingeditors.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include "knowledgefixture.h"
#include "support/tempdir.h"

namespace brevanto {
namespace {

// The unit's ratings as one reply string, decoded by the fixture into settings; the values the
// editors are expected to show come from it, and the read-back test reuses it with one setting
// replaced.
constexpr const char* kPipRatings =
    "230.0 23.9 230.0 50.0 23.9 5500 5500 48.0 51.0 48.0 55.3 55.3 2 02 100 0 2 3 1 01 0 0 "
    "53.0 0 1";

// Keeps what the control queues; the test says what came of it.
class HeldWrites final : public SettingWriteQueue {
public:
    // Only stores the write and sends nothing, so a test plays the unit's reply itself by calling
    // the stored write's done callback.
    void queueWrite(SettingWrite write) override { writes.push_back(std::move(write)); }
    std::vector<SettingWrite> writes;
};

class SettingEditorsTest : public testing::KnowledgeFixture {
protected:
    // The order matters: ratings and flags go into the knowledge and the link is running before
    // control is turned on, and refresh comes last so the editors load values that are already
    // held.
    SettingEditorsTest() {
        knowledge.takeRatings(decodeRatings(kPipRatings));
        knowledge.takeFlags(decodeFlags("EzDabjkuvxy"));
        link.setPhase(LinkPhase::Running);
        control.configure({true, 20, PriorityCodes::Standard});
        editors.refresh();
    }
    template <typename Widget>
    Widget& widget(const char* name) {
        auto* found = editors.findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    void pick(const char* editor, const char* words) {
        auto& box = widget<QComboBox>(editor);
        // findText gives -1 when no item has these words, and setCurrentIndex(-1) clears the
        // choice instead of failing, so a misspelt choice only shows up later as a wrong question
        // or command.
        box.setCurrentIndex(box.findText(QString::fromLatin1(words)));
    }
    void press(const char* button) {
        QTest::mouseClick(&widget<QPushButton>(button), Qt::LeftButton);
    }

    // Declared before control and editors because members are built in declaration order, and
    // control is built from this folder and this queue.
    testing::TempDir dir;
    HeldWrites writes;
    InverterControl control{services, knowledge, link, writes, dir / "ledger.txt"};
    SettingEditors editors{control, knowledge, prompts};
};

TEST_F(SettingEditorsTest, ShownOnlyWhileControlIsOnWithTheUnitsValues) {
    // The first field of the configuration passed in the constructor is true, so the editors start
    // shown.
    EXPECT_FALSE(editors.isHidden());
    EXPECT_EQ(widget<QComboBox>("OutputPriorityEditor").currentText(), QStringLiteral("SBU"));
    EXPECT_EQ(widget<QComboBox>("ChargingCurrentEditor").currentText(), QStringLiteral("100 A"));
    EXPECT_EQ(widget<QDoubleSpinBox>("BackToGridVoltageEditor").value(), 51.0);
    EXPECT_EQ(widget<QDoubleSpinBox>("CutOffVoltageEditor").minimum(), 40.0);
    EXPECT_EQ(widget<QDoubleSpinBox>("BackToBatteryVoltageEditor").value(), 53.0);
    // The same configuration with its first field false turns control off, and the editors hide.
    control.configure({false, 20, PriorityCodes::Standard});
    EXPECT_TRUE(editors.isHidden());
}

TEST_F(SettingEditorsTest, SetAsksWithTheValueNowAndTheNewOneAndTellsTheOutcome) {
    pick("OutputPriorityEditor", "Solar first");
    // Only the first question takes this No; the next press finds no answer queued and goes ahead,
    // as the write it queues shows.
    prompts.queueAnswer(PromptAnswer::No);
    press("OutputPrioritySet");
    ASSERT_EQ(prompts.questions().size(), 1u);
    EXPECT_EQ(prompts.questions()[0],
              "Change the inverter's Output source priority from SBU to Solar first?\n\nBrevanto "
              "sends POP01 and reads the setting back to confirm it. Each change is written to "
              "the unit's memory, which wears with every write.");
    // A declined question leaves the queue empty.
    EXPECT_TRUE(writes.writes.empty());

    press("OutputPrioritySet");  // yes, this time
    ASSERT_EQ(writes.writes.size(), 1u);
    EXPECT_EQ(writes.writes[0].command.text(), "POP01");
    EXPECT_EQ(widget<QLabel>("ControlOutcome").text(),
              QStringLiteral("Sent POP01; waiting for the unit to read it back."));

    // Builds the unit's reply: the same ratings with output source priority replaced by what
    // ratingAs makes of "1".
    auto readBack = decodeRatings(kPipRatings);
    for (InverterSetting& s : readBack) {
        if (s.key == "output_source_priority") {
            s = *ratingAs(s.key, "1");
        }
    }
    // Plays the unit's answer to the queued write, then hands the knowledge the read-back ratings
    // with the changed key named; the confirmed outcome is checked after both steps.
    writes.writes[0].done({WriteReply::Taken, readBack});
    knowledge.takeRatings(readBack, "output_source_priority");
    EXPECT_EQ(widget<QLabel>("ControlOutcome").text(),
              QStringLiteral("Inverter setting changed: Output source priority SBU -> Solar first "
                             "(POP01, from the window), confirmed by reading it back."));
    EXPECT_EQ(widget<QComboBox>("OutputPriorityEditor").currentText(),
              QStringLiteral("Solar first"));
}

TEST_F(SettingEditorsTest, AValueThatCannotGoIsToldAndNothingIsAsked) {
    // Asking for the value the unit already holds is refused before any question is put.
    press("OutputPrioritySet");  // SBU, which the unit holds
    auto& bulk = widget<QDoubleSpinBox>("BulkVoltageEditor");
    bulk.setValue(55.0);  // under the float voltage
    press("BulkVoltageSet");
    // Both refusals come as warnings only: nothing reaches the yes/no prompt and nothing is
    // queued.
    EXPECT_TRUE(prompts.questions().empty());
    EXPECT_EQ(prompts.warnings(),
              (std::vector<std::string>{
                  "The inverter's Output source priority cannot be set to SBU: the unit holds "
                  "SBU already.",
                  "The inverter's Battery bulk charging voltage cannot be set to 55.0 V: 55.0 V "
                  "must be at least the Battery float charging voltage (55.3 V)."}));
    EXPECT_TRUE(writes.writes.empty());
}

TEST_F(SettingEditorsTest, ABatteryFullAndAFlagGoAsTheirCommands) {
    auto& back = widget<QDoubleSpinBox>("BackToBatteryVoltageEditor");
    // At its minimum the spin box shows the text "Battery full" instead of a number, and that
    // value goes out as 00.0 in the command.
    back.setValue(back.minimum());
    EXPECT_EQ(back.text(), QStringLiteral("Battery full"));
    press("BackToBatteryVoltageSet");
    // First which flag, then its state; a single Set press queues one command for the pair.
    pick("FlagChoice", "Buzzer");
    pick("FlagEditor", "Enabled");
    press("FlagSet");
    ASSERT_EQ(writes.writes.size(), 2u);
    EXPECT_EQ(writes.writes[0].command.text(), "PBDV00.0");
    EXPECT_EQ(writes.writes[1].command.text(), "PEa");
}

// A wheel over an editor the owner has not clicked leaves its value alone.
TEST_F(SettingEditorsTest, AWheelChangesOnlyAnEditorThatHasTheFocus) {
    auto& back = widget<QDoubleSpinBox>("BackToGridVoltageEditor");
    // One notch downwards (an angle delta of -120) sent straight to the spin box, with no real
    // mouse involved.
    const auto turn = [&back] {
        const QPointF at = QPointF(back.rect().center());
        QWheelEvent wheel(at, back.mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&back, &wheel);
    };
    // Before the editors are shown or focused, the wheel must leave the value at 51.0.
    turn();
    EXPECT_EQ(back.value(), 51.0);
    editors.show();
    back.setFocus();
    // Focus on a shown window can arrive through the event loop, so the test waits until the box
    // has it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return back.hasFocus(); }));
    turn();
    EXPECT_NE(back.value(), 51.0);
}

}  // namespace
}  // namespace brevanto
