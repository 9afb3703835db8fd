// The settings dialog, driven by its controls' names as a user drives it:
// each control's setting shown and its edit taken, its working copy, the
// port rule, Apply, OK and Cancel, the controls that act at once, and what
// the rest of the program sets in it.
#include "ui/tsetting.h"

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QtTest/QTest>

#include "formfixture.h"
#include "support/freeport.h"

namespace brevanto {
namespace {

template <typename Value>
using Field = std::function<Value&(TDati&)>;

template <typename Value, std::size_t kCount>
Field<Value> element(std::array<Value, kCount> TDati::*array, std::size_t index) {
    // The lambda copies the member pointer and the index, so the Field stays usable after element
    // returns. Its explicit reference return type matters: without it the lambda would return a
    // copy, and a write through the Field would be lost. For example, element(&TDati::basicLabels,
    // 2) reaches settings.basicLabels[2]; the index is not checked here.
    return [array, index](TDati& settings) -> Value& { return (settings.*array)[index]; };
}

// The controls the user edits that show a setting, each with its field, by kind.
std::vector<std::pair<const char*, Field<std::string>>> texts() {
    // Plain member pointers such as &TDati::title convert to Field because std::function can
    // invoke a data-member pointer on a TDati& and yield a reference to that member.
    std::vector<std::pair<const char*, Field<std::string>>> cases = {
        {"Edit5", &TDati::title},
        {"Edit1", &TDati::smtpHost},
        {"Edit29", &TDati::mailAddress},
        {"Edit3", &TDati::mailUsername},
        {"Edit4", &TDati::mailPassword},
        {"Edit30", &TDati::urlProxy},
        {"MqttHost", &TDati::mqttHost},
        {"MqttUsername", &TDati::mqttUsername},
        {"MqttPassword", &TDati::mqttPassword},
        {"MqttTopic", &TDati::mqttTopic},
        {"MqttDiscoveryPrefix", &TDati::mqttDiscoveryPrefix},
        {"ControlTimeRuleFrom", &TDati::controlTimeRuleFrom},
        {"ControlTimeRuleTo", &TDati::controlTimeRuleTo},
        {"ControlVoltageRuleAbove", &TDati::controlVoltageRuleAbove},
        {"ControlVoltageRuleBelow", &TDati::controlVoltageRuleBelow},
    };
    // Each box's position in this list is its index into basicLabels: Edit7 is slot 0 and Edit38
    // is slot 14. Reordering the names changes which slot each box is checked against.
    const std::array basic = {"Edit7",  "Edit8",  "Edit9",  "Edit10", "Edit11",
                              "Edit24", "Edit25", "Edit26", "Edit27", "Edit28",
                              "Edit32", "Edit33", "Edit34", "Edit37", "Edit38"};
    for (std::size_t i = 0; i < basic.size(); ++i) {
        cases.emplace_back(basic[i], element(&TDati::basicLabels, i));
    }
    // The two lists pair by position. Edit12 and Edit6 both belong to computed value 0, one as its
    // label and one as its unit. The loop runs to computed.size(), so units must be at least as
    // long.
    const std::array computed = {"Edit12", "Edit13", "Edit14", "Edit15", "Edit16", "Edit17"};
    const std::array units = {"Edit6", "Edit18", "Edit19", "Edit21", "Edit22", "Edit23"};
    for (std::size_t i = 0; i < computed.size(); ++i) {
        cases.emplace_back(computed[i], element(&TDati::computedLabels, i));
        cases.emplace_back(units[i], element(&TDati::computedUnits, i));
    }
    return cases;
}

// Ports are kept apart from the plain texts because a port box only reaches the working copy on
// Enter, and only after its number check. Their edit step therefore presses Enter after typing.
std::vector<std::pair<const char*, Field<std::string>>> ports() {
    return {{"Edit20", &TDati::httpPort},
            {"Edit2", &TDati::smtpPort},
            {"Edit31", &TDati::portProxy},
            {"MqttPort", &TDati::mqttPort}};
}

std::vector<std::pair<const char*, Field<bool>>> flags() {
    std::vector<std::pair<const char*, Field<bool>>> cases = {
        {"AutoSearch", &TDati::autoSearch},
        {"OnErr", &TDati::mailOnError},
        {"ReqByWeb", &TDati::reqByWeb},
        {"Useinternal", &TDati::useInternal},
        {"CheckBox1", &TDati::authRequired},
        {"CheckBox19", &TDati::proxyRequired},
        {"LogBasic", &TDati::logBasic},
        {"LogComputed", &TDati::logComputed},
        {"LogEvent", &TDati::logEvent},
        {"LogEnergy", &TDati::logEnergy},
        {"MqttEnabled", &TDati::mqttEnabled},
        {"MqttTls", &TDati::mqttTls},
        {"MqttDiscovery", &TDati::mqttDiscovery},
        {"AutoConnect", &TDati::autoConnect},
        {"CheckBox29", &TDati::autoReConnect},
        {"ControlEnabled", &TDati::controlEnabled},
        {"ControlTimeRule", &TDati::controlTimeRule},
        {"ControlVoltageRule", &TDati::controlVoltageRule},
    };
    // The five mail boxes map in order to mailOut[0] through mailOut[4].
    const std::array mail = {"SendBasic", "SendComputed", "SendEnergy", "SendSwitch", "LineFault"};
    for (std::size_t i = 0; i < mail.size(); ++i) {
        cases.emplace_back(mail[i], element(&TDati::mailOut, i));
    }
    const std::array enabled = {"CheckBox3", "CheckBox20", "CheckBox21", "CheckBox22"};
    const std::array nextDay = {"TAnext", "TBnext", "TCnext", "TDnext"};
    // Timer A is index 0 through timer D at index 3. Each timer's enable box and next-day box
    // share that index.
    for (std::size_t timer = 0; timer < enabled.size(); ++timer) {
        cases.emplace_back(enabled[timer], element(&TDati::timerEnabled, timer));
        cases.emplace_back(nextDay[timer], element(&TDati::timerNextDay, timer));
    }
    return cases;
}

// Timers C and D have one output only, nothing to choose.
std::vector<std::pair<const char*, Field<std::int32_t>>> indexes() {
    // The shared case shows index 4 and types index 2, so each of these boxes needs at least five
    // items. ComboBox1 holds eight.
    return {{"ComboBox6", &TDati::refreshWeb},
            {"ComboBox1", element(&TDati::timerInput, 0)},
            {"ComboBox2", element(&TDati::timerInput, 1)}};
}

// Choices stored as their words: two a box, shown and taken.
struct WordsCase {
    // shown and taken differ, so the fill and the edit can each be told apart. Both must be item
    // texts of the box: findText returns -1 for an absent word, and index -1 clears the choice.
    const char* name;
    Field<std::string> field;
    std::string shown;
    std::string taken;
};
std::vector<WordsCase> words() {
    return {{"ControlPriorityCodes", &TDati::controlPriorityCodes, "menu", "standard"},
            {"ControlTimeRuleInside", &TDati::controlTimeRuleInside, "SBU", "Utility first"},
            {"ControlTimeRuleOutside", &TDati::controlTimeRuleOutside, "Solar first", "SBU"},
            {"ControlVoltageRuleAbovePriority", &TDati::controlVoltageRuleAbovePriority,
             "Solar first", "SBU"},
            {"ControlVoltageRuleBelowPriority", &TDati::controlVoltageRuleBelowPriority, "SBU",
             "Utility first"}};
}

std::vector<std::pair<const char*, Field<TimeOfDay>>> times() {
    std::vector<std::pair<const char*, Field<TimeOfDay>>> cases;
    // Each timer has two pickers: an even position for switching on and the next odd one for
    // switching off. Timer C, for example, uses DateTimePicker5 and DateTimePicker6.
    const std::array pickers = {"DateTimePicker1", "DateTimePicker2", "DateTimePicker3",
                                "DateTimePicker4", "DateTimePicker5", "DateTimePicker6",
                                "DateTimePicker7", "DateTimePicker8"};
    for (std::size_t timer = 0; timer < 4; ++timer) {
        cases.emplace_back(pickers[2 * timer],
                           [timer](TDati& s) -> TimeOfDay& { return s.timeOn[timer].time; });
        cases.emplace_back(pickers[2 * timer + 1],
                           [timer](TDati& s) -> TimeOfDay& { return s.timeOff[timer].time; });
    }
    return cases;
}

class TSettingTest : public testing::FormFixture {
protected:
    // The order is needed. create builds the hub and the main form from the given ini text, the
    // dialog is built on that hub, and it is handed to the form before the Settings action fires,
    // so the action opens this dialog.
    void open(const std::string& ini = {}) {
        create(ini);
        setting = std::make_unique<TSetting>(*hub, prompts);
        form->setSettingsDialog(setting.get());
        form->show();
        settingsCommand()->trigger();
        ASSERT_TRUE(setting->isVisible());
    }
    // Each trigger of the Settings command toggles the dialog. The first hides it, which is
    // asserted, and the second shows it again, so the show handler refills every control from the
    // live settings.
    void reopen() {
        settingsCommand()->trigger();
        ASSERT_FALSE(setting->isVisible());
        settingsCommand()->trigger();
    }
    QAction* settingsCommand() { return control<QAction>("Settings"); }

    template <typename Widget>
    Widget* field(const char* name) {
        // The dialog's descendants are searched by object name. A missing name records a non-fatal
        // failure that names the control and hands back nullptr.
        auto* widget = setting->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QLineEdit* edit(const char* name) { return field<QLineEdit>(name); }
    QCheckBox* box(const char* name) { return field<QCheckBox>(name); }
    QPushButton* button(const char* name) { return field<QPushButton>(name); }
    // Button4 acts as Apply in these tests, Button1 as OK and Button2 as Cancel.
    bool applyEnabled() { return button("Button4")->isEnabled(); }
    // Reads the box's dynamic property "pending". The port tests show it is set while a port box
    // holds text that Enter has not taken yet, and cleared once Enter takes it.
    bool silver(const char* name) { return edit(name)->property("pending").toBool(); }
    void enter(const char* name) { QTest::keyClick(edit(name), Qt::Key_Return); }
    bool enabled(const char* name) { return field<QWidget>(name)->isEnabled(); }
    // The settings in effect, as against PendingSettings, which is the dialog's working copy.
    const TDati& live() { return hub->settings().AppSettings(); }
    std::string settingsFile() { return testing::readFile(dir / "brevanto.INI"); }

    // The live setting is changed and the dialog shown again: the control
    // shows the change. The control is edited: the working copy takes the
    // edit. The live setting then gets its own value back, for the next case.
    template <typename Value>
    void expectShownAndTaken(const char* name, const Field<Value>& fieldOf, const Value& shown,
                             const Value& typed, const std::function<Value(const char*)>& inControl,
                             const std::function<void(const char*, const Value&)>& editControl) {
        SCOPED_TRACE(name);
        TDati& stored = hub->settings().AppSettings();
        // The old value is kept so the live setting can be restored at the end. Without the
        // restore, later cases would start from this case's shown value.
        const Value before = fieldOf(stored);
        // The live setting is written, not the working copy, because the show handler fills the
        // controls from the live settings.
        fieldOf(stored) = shown;
        reopen();
        EXPECT_EQ(inControl(name), shown) << "not filled";
        editControl(name, typed);
        // Only the working copy is checked. The live field still holds shown until it is restored.
        EXPECT_EQ(fieldOf(hub->settings().PendingSettings()), typed) << "not read back";
        fieldOf(stored) = before;
    }

    std::unique_ptr<TSetting> setting;
};

TEST_F(TSettingTest, ShowsItsPagesWithMainFirstAndTheStoredSettings) {
    // Combo index 7 with COM7, measuring time 3, HTTP port 8080, a mail host and one basic label
    // are each checked below against the control that shows them.
    open(
        "[Main]\nMeasTime=3\nCOM PORT index=7\nCOM PORT=COM7\n[Http]\nPort=8080\n"
        "[Mail]\nSMTP=mail.example.org\n[BasicInfo]\nAC Voltage=Grid\n");
    auto* pages = field<QTabWidget>("PageControl1");
    std::vector<std::string> titles;
    for (int i = 0; i < pages->count(); ++i) {
        titles.push_back(pages->tabText(i).toStdString());
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Main", "Mail", "Basic Info Log",
                                                "Computed info Log", "Energy/Event Log ", "Timer",
                                                "BlackList", "MQTT", "Notifications", "Control"}));
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(setting->windowTitle(), QStringLiteral("Settings"));
    EXPECT_EQ(edit("Edit20")->text(), QStringLiteral("8080"));
    EXPECT_EQ(edit("Edit1")->text(), QStringLiteral("mail.example.org"));
    EXPECT_EQ(edit("Edit7")->text(), QStringLiteral("Grid"));
    EXPECT_TRUE(field<QRadioButton>("MeasTime3")->isChecked());
    EXPECT_EQ(field<QComboBox>("COMPORT")->currentText(), QStringLiteral("COM7"));
    // Thirty entries: COM1 to COM29 plus the unit's USB port as COM30, since this ini names no
    // extra bridge.
    EXPECT_EQ(field<QComboBox>("COMPORT")->count(), 30) << "COM1..COM29 and the unit's USB port";
    EXPECT_FALSE(applyEnabled()) << "the show handler ends with Apply disabled";
    // TimerB and REBOOT exist as named children but stay hidden while the dialog is shown.
    EXPECT_FALSE(field<QWidget>("TimerB")->isVisible());
    EXPECT_FALSE(field<QWidget>("REBOOT")->isVisible());
    EXPECT_EQ(field<QComboBox>("ComboBox1")->count(), 8);
    EXPECT_EQ(field<QComboBox>("ComboBox3")->count(), 1);
}

TEST_F(TSettingTest, EachControlShowsItsSettingAndTheWorkingCopyTakesItsEdit) {
    open();
    // The proxy and the broker in use, so their port boxes take an Enter.
    hub->settings().AppSettings().proxyRequired = true;
    hub->settings().AppSettings().mqttEnabled = true;
    const auto textIn = [this](const char* name) { return edit(name)->text().toStdString(); };
    const auto type = [this](const char* name, const std::string& value) {
        edit(name)->setText(QString::fromStdString(value));
    };
    for (const auto& [name, fieldOf] : texts()) {
        expectShownAndTaken<std::string>(name, fieldOf, "shown", "typed", textIn, type);
    }
    for (const auto& [name, fieldOf] : ports()) {
        expectShownAndTaken<std::string>(name, fieldOf, "4242", "4343", textIn,
                                         [&](const char* name, const std::string& value) {
                                             type(name, value);
                                             enter(name);
                                         });
    }
    for (const auto& [name, fieldOf] : flags()) {
        // What the box does not show yet, so only a fill can show it.
        const bool showing = box(name)->isChecked();
        expectShownAndTaken<bool>(
            name, fieldOf, !showing, showing,
            [this](const char* name) { return box(name)->isChecked(); },
            [this](const char* name, const bool& checked) { box(name)->setChecked(checked); });
    }
    for (const auto& [name, fieldOf] : indexes()) {
        expectShownAndTaken<std::int32_t>(
            name, fieldOf, 4, 2,
            [this](const char* name) { return field<QComboBox>(name)->currentIndex(); },
            [this](const char* name, const std::int32_t& index) {
                field<QComboBox>(name)->setCurrentIndex(index);
            });
    }
    for (const WordsCase& c : words()) {
        expectShownAndTaken<std::string>(
            c.name, c.field, c.shown, c.taken,
            [this](const char* name) {
                return field<QComboBox>(name)->currentText().toStdString();
            },
            [this](const char* name, const std::string& words) {
                auto* combo = field<QComboBox>(name);
                combo->setCurrentIndex(combo->findText(QString::fromStdString(words)));
            });
    }
    expectShownAndTaken<std::int32_t>(
        "ControlDailyWriteLimit", &TDati::controlDailyWriteLimit, 7, 12,
        [this](const char* name) { return field<QSpinBox>(name)->value(); },
        [this](const char* name, const std::int32_t& value) {
            field<QSpinBox>(name)->setValue(value);
        });
    for (const auto& [name, fieldOf] : times()) {
        // The shown time has nonzero seconds, so a fill that dropped the seconds would fail.
        expectShownAndTaken<TimeOfDay>(
            name, fieldOf, {7, 5, 9}, {8, 30, 0},
            [this](const char* name) {
                const QTime time = field<QTimeEdit>(name)->time();
                return TimeOfDay{time.hour(), time.minute(), time.second()};
            },
            [this](const char* name, const TimeOfDay& time) {
                field<QTimeEdit>(name)->setTime(QTime(time.hour, time.minute, time.second));
            });
    }
}

TEST_F(TSettingTest, APortIsTakenOnlyByEnterOnAValidNumber) {
    open("[Http]\nPort=8080\n[Mail]\nPort=25\n");
    QLineEdit* web = edit("Edit20");
    // Clearing the box marks it pending and enables Apply even before Enter is pressed.
    web->clear();
    EXPECT_TRUE(silver("Edit20"));
    EXPECT_TRUE(applyEnabled());
    enter("Edit20");
    // Enter on an empty box stores "0" and clears the pending mark.
    EXPECT_EQ(hub->settings().PendingSettings().httpPort, "0") << "an empty box is the minimum";
    EXPECT_FALSE(silver("Edit20"));
    // A lone minus sign, taken by Enter, leaves "0" and raises no warning.
    QTest::keyClicks(web, QStringLiteral("-"));
    enter("Edit20");
    EXPECT_EQ(hub->settings().PendingSettings().httpPort, "0");
    EXPECT_TRUE(prompts.warnings().empty());

    web->clear();
    // The letter is dropped by the key filter, leaving 65536. That is one over the maximum, so
    // Enter warns, the working copy keeps "0" and the box stays pending.
    QTest::keyClicks(web, QStringLiteral("6a5536"));
    EXPECT_EQ(web->text(), QStringLiteral("65536")) << "the letter is filtered out";
    enter("Edit20");
    EXPECT_EQ(prompts.warnings(),
              (std::vector<std::string>{"Value out of range; maximum value allowed= 65535."}));
    EXPECT_EQ(hub->settings().PendingSettings().httpPort, "0");
    EXPECT_TRUE(silver("Edit20"));

    // Pasted, so the key filter never saw it.
    edit("Edit2")->setText(QStringLiteral("8a0"));
    enter("Edit2");
    EXPECT_EQ(prompts.warnings(),
              (std::vector<std::string>{"Value out of range; maximum value allowed= 65535.",
                                        "Wrong integer",
                                        "Value out of range; minimum value allowed = 0."}));
    EXPECT_EQ(prompts.warningCaptions(),
              (std::vector<std::string>{"Kestrova", "Kestrova", "Kestrova"}));
    EXPECT_EQ(hub->settings().PendingSettings().smtpPort, "25");

    // A leading zero is not kept: "0587" is taken as "587".
    edit("Edit2")->setText(QStringLiteral("0587"));
    enter("Edit2");
    EXPECT_EQ(hub->settings().PendingSettings().smtpPort, "587");
}

TEST_F(TSettingTest, OkCommitsTheOtherEditsButNotAPortWithoutEnter) {
    open("[Http]\nPort=8080\n");
    // The port is typed without Enter, so OK must leave it out while committing the title and the
    // measuring time.
    edit("Edit20")->setText(QStringLiteral("9090"));
    edit("Edit5")->setText(QStringLiteral("Cabin"));
    field<QRadioButton>("MeasTime5")->click();
    button("Button1")->click();
    EXPECT_FALSE(setting->isVisible());
    EXPECT_EQ(live().title, "Cabin");
    EXPECT_EQ(live().httpPort, "8080");
    EXPECT_EQ(live().measTime, 5);
    // Choosing MeasTime5 puts Timer1's interval at 60000 ms once OK commits it.
    EXPECT_EQ(hub->timers().Timer1.interval(), 60000) << "in effect";
    EXPECT_NE(settingsFile().find("Title=Cabin"), std::string::npos);
    settingsCommand()->trigger();
    // On the next show the port box is refilled from the live value and is no longer pending.
    EXPECT_EQ(edit("Edit20")->text(), QStringLiteral("8080"));
    EXPECT_FALSE(silver("Edit20"));
}

TEST_F(TSettingTest, TheBrokersPageShowsItsSettingsAndOkSavesThem) {
    open("[MQTT]\nEnabled=0\nHost=broker.lan\n");
    EXPECT_EQ(edit("MqttHost")->text(), QStringLiteral("broker.lan"));
    // No port is stored in the ini, yet the box shows 1883.
    EXPECT_EQ(edit("MqttPort")->text(), QStringLiteral("1883"));
    EXPECT_FALSE(enabled("MqttHost")) << "rests while nothing is published";
    box("MqttEnabled")->click();
    EXPECT_TRUE(enabled("MqttTopic"));
    edit("MqttPort")->setText(QStringLiteral("8883"));
    enter("MqttPort");
    edit("MqttTopic")->setText(QStringLiteral("cabin"));
    box("MqttTls")->click();
    button("Button1")->click();
    EXPECT_TRUE(live().mqttEnabled);
    EXPECT_EQ(live().mqttPort, "8883");
    const std::string saved = settingsFile();
    // Each key is searched as a whole line, framed by newlines, starting from the [MQTT] header.
    // That way a Port or Enabled line in an earlier section cannot satisfy the check.
    for (const char* line : {"Enabled=1", "Host=broker.lan", "Port=8883", "TLS=1", "Topic=cabin"}) {
        EXPECT_NE(saved.find(std::string("\n") + line + "\n", saved.find("[MQTT]")),
                  std::string::npos)
            << line;
    }
}

TEST_F(TSettingTest, OkWithoutEditsNeitherAppliesNorSaves) {
    open("[Http]\nTitle=As typed\n");
    const std::string before = settingsFile();
    // This change is made to the live settings outside the dialog. OK with nothing edited must
    // neither overwrite it nor rewrite the file.
    hub->settings().AppSettings().title = "changed elsewhere";
    button("Button1")->click();
    EXPECT_FALSE(setting->isVisible());
    EXPECT_EQ(settingsFile(), before);
    EXPECT_EQ(live().title, "changed elsewhere");
}

TEST_F(TSettingTest, AChosenPortIsStoredAndChosenAgainAndCancelDropsEdits) {
    open();
    auto* port = field<QComboBox>("COMPORT");
    port->setCurrentIndex(port->findText(QStringLiteral("COM7")));
    // Apply commits and saves the port choice, then disables itself until the next edit.
    button("Button4")->click();
    EXPECT_FALSE(applyEnabled());
    // The stored index is one above the combo index: COM7 is stored as 7, and choosing index 29
    // later stores 30.
    EXPECT_EQ(live().comPortIndex, 7);
    EXPECT_EQ(live().comPort, "COM7");
    const std::string saved = settingsFile();
    EXPECT_NE(saved.find("COM PORT index=7"), std::string::npos) << saved;
    EXPECT_NE(saved.find("COM PORT=COM7"), std::string::npos) << saved;

    // Both edits made after the Apply are dropped by Cancel. The reopened dialog shows COM7 again
    // and an empty address box.
    port->setCurrentIndex(0);
    edit("Edit29")->setText(QStringLiteral("someone@example.org"));
    button("Button2")->click();
    EXPECT_FALSE(setting->isVisible());
    settingsCommand()->trigger();
    EXPECT_EQ(port->currentText(), QStringLiteral("COM7"));
    EXPECT_EQ(edit("Edit29")->text(), QString());
    EXPECT_EQ(live().comPortIndex, 7);
}

TEST_F(TSettingTest, APortBeyondTheListSurvivesAnApply) {
    open("[Main]\nCOM PORT index=47\nCOM PORT=COM47\n");
    // Index 47 is past the list, so the combo shows no choice at all.
    EXPECT_EQ(field<QComboBox>("COMPORT")->currentIndex(), -1);
    edit("Edit5")->setText(QStringLiteral("x"));
    button("Button4")->click();
    // Applying another edit keeps the stored index 47 rather than replacing it from the combo's
    // empty choice.
    EXPECT_EQ(live().comPortIndex, 47);
    EXPECT_EQ(live().comPort, "COM47");
}

// The list: COM1..COM30 (the unit's USB port last), then a bridge that
// [Ports] names beyond them, each with what it stands for.
TEST_F(TSettingTest, EachPortsTipNamesItsDeviceAndWhetherItIsThere) {
    // An empty file at this path makes the COM3 entry report its device as present.
    const auto device = dir / "adapter";
    testing::writeFile(device, "");
    open("[Ports]\nCOM3=" + device.string() + "\nCOM31=tcp://192.168.1.50:8899\n" +
         "[Main]\nCOM PORT index=31\nCOM PORT=COM31\n");
    auto* port = field<QComboBox>("COMPORT");
    // The 30 usual entries plus COM31, the bridge named in [Ports].
    ASSERT_EQ(port->count(), 31);
    EXPECT_EQ(port->itemData(2, Qt::ToolTipRole).toString(),
              QString::fromStdString("COM3 is " + device.string() + " (present)"));
    EXPECT_EQ(port->itemData(5, Qt::ToolTipRole).toString(),
              QStringLiteral("COM6 is /dev/ttyUSB1 (not present now)"));
    // Only the start of COM30's tip is compared; its ending is left unchecked.
    EXPECT_TRUE(
        port->itemData(29, Qt::ToolTipRole)
            .toString()
            .startsWith(QStringLiteral("COM30 is the inverter's USB port hid:0665:5161 (")));
    EXPECT_EQ(port->currentText(), QStringLiteral("COM31"));
    EXPECT_EQ(port->toolTip(), QStringLiteral("COM31 is the network bridge "
                                              "tcp://192.168.1.50:8899 (reached when connecting)"));

    // Combo index 29 is COM30, stored as index 30.
    port->setCurrentIndex(29);
    button("Button4")->click();
    EXPECT_EQ(live().comPortIndex, 30);
    EXPECT_EQ(live().comPort, "COM30");
}

TEST_F(TSettingTest, DisableHttpStopsTheServerAndApplyStartsItAgain) {
    serveWeb = true;
    open("[Http]\nPort=0\n");
    ASSERT_NE(hub->web().server(), nullptr);
    ASSERT_TRUE(hub->web().server()->isActive());
    // The checkbox stops the server at once and does not count as an edit, so Apply stays
    // disabled.
    box("HTTPdisable")->click();
    EXPECT_FALSE(hub->web().server()->isActive());
    EXPECT_FALSE(applyEnabled()) << "acting at once is no edit";
    edit("Edit5")->setText(QStringLiteral("Cabin"));
    // Apply, enabled here by the title edit, starts the server again even though the disable box
    // stays checked.
    button("Button4")->click();
    EXPECT_TRUE(hub->web().server()->isActive());
    EXPECT_TRUE(box("HTTPdisable")->isChecked());
}

TEST_F(TSettingTest, ANewWebPortIsServedOnceOkIsPressed) {
    serveWeb = true;
    open("[Http]\nPort=0\n");
    // A free port from the test support, so the server can bind it.
    const int port = testing::unusedPort();
    QLineEdit* web = edit("Edit20");
    web->clear();
    QTest::keyClicks(web, QString::number(port));
    enter("Edit20");
    // The port reaches the working copy by Enter, and OK then makes the server bind it and saves
    // it.
    button("Button1")->click();
    EXPECT_EQ(hub->web().server()->boundPort(), port);
    EXPECT_NE(settingsFile().find("Port=" + std::to_string(port)), std::string::npos);
}

TEST_F(TSettingTest, TheTestMailAnsweredCancelGoesWithTheOldSettings) {
    open("[Mail]\nAddress=old@example.org\nSMTP=127.0.0.1\n");
    edit("Edit29")->setText(QStringLiteral("new@example.org"));
    // No is queued as the answer to the apply question, so the test mail goes out with the
    // settings already in effect.
    prompts.queueAnswer(PromptAnswer::No);
    button("btnSendMail")->click();
    EXPECT_EQ(prompts.questions(), std::vector<std::string>{"Apply data before?"});
    EXPECT_EQ(field<QLabel>("Label46")->text(), QStringLiteral("Try sending test message..."));
    EXPECT_FALSE(button("btnSendMail")->isEnabled());
    // The send button is re-enabled when sending ends, and the mail is checked only after that.
    ASSERT_TRUE(spinUntil([this] { return button("btnSendMail")->isEnabled(); }));
    ASSERT_EQ(mails().size(), 1u);
    EXPECT_EQ(mails()[0].settings.address, "old@example.org");
    EXPECT_EQ(mails()[0].message.body, "This is a test message.");
    // The address edit is still pending, so Apply stays enabled and the live address is unchanged.
    EXPECT_TRUE(applyEnabled());
    EXPECT_EQ(live().mailAddress, "old@example.org");
}

TEST_F(TSettingTest, TheTestMailAnsweredOkAppliesFirst) {
    open("[Mail]\nAddress=old@example.org\n");
    edit("Edit29")->setText(QStringLiteral("new@example.org"));
    // No answer is queued here, and the dialog applies and saves the new address before sending.
    button("btnSendMail")->click();
    ASSERT_TRUE(spinUntil([this] { return button("btnSendMail")->isEnabled(); }));
    ASSERT_EQ(mails().size(), 1u);
    EXPECT_EQ(mails()[0].settings.address, "new@example.org");
    EXPECT_FALSE(applyEnabled());
    EXPECT_NE(settingsFile().find("Address=new@example.org"), std::string::npos);
}

TEST_F(TSettingTest, TheRelayAndTheAccountEnableWhatTheyUse) {
    open("[Mail]\nAuthRequired=0\n");
    EXPECT_FALSE(enabled("Edit3"));
    EXPECT_FALSE(enabled("LabelUsername"));
    box("CheckBox1")->click();
    EXPECT_TRUE(enabled("Edit3"));
    EXPECT_TRUE(enabled("LabelPassword"));
    // Unchecking the account box again is why the account fields read disabled after the relay is
    // turned off.
    box("CheckBox1")->click();
    box("Useinternal")->click();
    for (const char* name : {"Edit1", "Edit2", "CheckBox1", "LabelSmtpServer", "LabelSmtpPort"}) {
        EXPECT_FALSE(enabled(name)) << name;
    }
    box("Useinternal")->click();
    for (const char* name : {"Edit1", "Edit2", "CheckBox1", "LabelSmtpServer", "LabelSmtpPort"}) {
        EXPECT_TRUE(enabled(name)) << name;
    }
    EXPECT_FALSE(enabled("LabelUsername"));
    EXPECT_FALSE(enabled("Edit4"));
}

TEST_F(TSettingTest, ARelayStoredWithAnAccountStillRestsTheAccount) {
    // A stored relay disables the account box and its fields even though AuthRequired=1 is stored.
    open("[Mail]\nUseinternal=1\nAuthRequired=1\n");
    EXPECT_FALSE(enabled("Edit3"));
    EXPECT_FALSE(enabled("CheckBox1"));
}

TEST_F(TSettingTest, TheTimerFormSetsTheDialogsTimerControls) {
    open("[Timer]\nA=0\n");
    EXPECT_FALSE(field<QTimeEdit>("DateTimePicker1")->isEnabled());
    WebRequest request;
    request.method = "POST";
    request.path = "/";
    // The form turns timer A on with on and off times written with dots. The other timers' fields
    // are left empty.
    request.body =
        "C1TA=ON&TAON=07.05.00&TAOFF=08.30.00&TBON=&TBOFF=&TCON=&TCOFF=&TDON=&TDOFF=&T2=";
    EXPECT_EQ(hub->web().handler().IdHTTPServer1CommandGet(request).status, 200);
    // The dialog's timer box is waited for rather than read at once, since the form's update
    // reaches the dialog through the event loop.
    ASSERT_TRUE(spinUntil([this] { return box("CheckBox3")->isChecked(); }));
    EXPECT_TRUE(field<QTimeEdit>("DateTimePicker1")->isEnabled());
    EXPECT_EQ(field<QTimeEdit>("DateTimePicker1")->time(), QTime(7, 5, 0));
    EXPECT_EQ(field<QTimeEdit>("DateTimePicker2")->time(), QTime(8, 30, 0));
    EXPECT_TRUE(applyEnabled());
    const TDati& edited = hub->settings().PendingSettings();
    EXPECT_TRUE(edited.timerEnabled[0]);
    EXPECT_EQ(edited.timeOn[0].time, (TimeOfDay{7, 5, 0}));
    // The off time takes the fixture clock's current date.
    EXPECT_EQ(edited.timeOff[0].date, clock.now().date);
    // The form's change reaches the live settings as well as the working copy.
    EXPECT_TRUE(live().timerEnabled[0]);
}

TEST_F(TSettingTest, TheMainWindowsReqByWebBoxAndTheDialogsFollowEachOther) {
    open("[Main]\nAutoReConnect=1\n");
    EXPECT_TRUE(box("CheckBox29")->isChecked());
    // Checking the main window's box checks the dialog's box and unchecks CheckBox29 in the
    // working copy. Unchecking it brings CheckBox29 back.
    control<QCheckBox>("ReqByWeb")->click();
    EXPECT_TRUE(box("ReqByWeb")->isChecked());
    EXPECT_FALSE(box("CheckBox29")->isChecked());
    EXPECT_FALSE(hub->settings().PendingSettings().autoReConnect);
    control<QCheckBox>("ReqByWeb")->click();
    EXPECT_FALSE(box("ReqByWeb")->isChecked());
    EXPECT_TRUE(box("CheckBox29")->isChecked());

    // Clicked in the dialog, the box acts at once on the main window's box, the hub and the live
    // settings.
    box("ReqByWeb")->click();
    EXPECT_TRUE(control<QCheckBox>("ReqByWeb")->isChecked());
    EXPECT_TRUE(hub->reqByWeb().checked());
    EXPECT_TRUE(live().reqByWeb);
}

TEST_F(TSettingTest, DisplayAllErrorsActsAtOnceAndIsNotStored) {
    open();
    // CheckBox2 sets the link's error display at once. It is not an edit, so Apply stays disabled,
    // yet it still reads checked after a reopen.
    box("CheckBox2")->click();
    EXPECT_TRUE(hub->link().showAllErrors());
    EXPECT_FALSE(applyEnabled());
    reopen();
    EXPECT_TRUE(box("CheckBox2")->isChecked());
}

TEST_F(TSettingTest, ShowingTheMainWindowDropsEditsNotApplied) {
    open();
    edit("Edit5")->setText(QStringLiteral("unapplied"));
    form->hide();
    // Showing the main window again refills the dialog and the working copy from the live
    // settings, dropping the unapplied title.
    form->show();
    EXPECT_EQ(edit("Edit5")->text().toStdString(), live().title);
    EXPECT_EQ(hub->settings().PendingSettings().title, live().title);
}

}  // namespace
}  // namespace brevanto
