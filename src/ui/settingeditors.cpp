/*
 * Builds one grid row per setting the control may change: a label, an editor (a choice box, a
 * volts spin box, or for flags a pair of boxes) and a "Set" button, each row kept as an Editor in
 * m_editors. refresh fills every editor from the knowledge's facts, but only when the part of the
 * facts they show has changed. Pressing "Set" reads the editor into a SettingChange, lets the
 * control check it, asks the owner with the command to be sent, then sends it. The control's
 * outcome record forces a refill. Below the rows sit the held codes, the numbering button and the
 * control page's address.
 */
#include "ui/settingeditors.h"

#include <cmath>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "control/changequestion.h"

namespace brevanto {

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

// Looks in the ratings first, then the flags, and returns the first setting with the key. The
// pointer is into the facts' own vectors, so it is good only until those change.
const InverterSetting* settingOf(const InverterFacts& facts, const std::string& key) {
    for (const auto* settings : {&facts.ratings, &facts.flags}) {
        for (const InverterSetting& setting : *settings) {
            if (setting.key == key) {
                return &setting;
            }
        }
    }
    return nullptr;
}

// The unit's field as a whole number: a code or a current.
std::optional<int> wholeOf(const InverterSetting* setting) {
    // A missing setting, an empty field or text that does not parse gives no value. Otherwise the
    // field is rounded to the nearest whole number: "30" gives 30 and "2.6" gives 3.
    if (setting == nullptr || setting->raw.empty()) {
        return std::nullopt;
    }
    bool ok = false;
    const double value = QString::fromStdString(setting->raw).toDouble(&ok);
    return ok ? std::optional(static_cast<int>(std::lround(value))) : std::nullopt;
}

// A value not among the box's items leaves its current index as it was.
void selectData(QComboBox& box, int value) {
    const int at = box.findData(value);
    if (at >= 0) {
        box.setCurrentIndex(at);
    }
}

// One step of the volts spin boxes, and also the gap below the range where "Battery full" sits.
constexpr double kTenth = 0.1;

// The editors sit in a window that scrolls: a wheel turned over one that
// has not been clicked scrolls the window instead of changing the value
// under the pointer, which the owner might then set without noticing.
class WheelOnlyWhenFocused final : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true keeps the wheel from the editor itself, so its value stays. Only a focused
    // editor gets the wheel as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Wheel && widget != nullptr && !widget->hasFocus()) {
            event->ignore();  // on to the scrolling parent
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// StrongFocus takes focus on click or Tab but not on the wheel. Without it, a wheel could focus
// the editor and then pass the guard's hasFocus test.
void guardWheel(QWidget& editor, QObject& guard) {
    editor.setFocusPolicy(Qt::StrongFocus);
    editor.installEventFilter(&guard);
}

}  // namespace

// Each add…Row call ends in addSetButton, which appends that row's Editor to m_editors. Rows
// therefore appear in the grid in the order of these calls. The wheel guard below walks m_editors,
// so it must come after all rows are added.
SettingEditors::SettingEditors(InverterControl& control, const InverterKnowledge& knowledge,
                               Prompts& prompts, QWidget* parent)
    : QGroupBox(QStringLiteral("Change the unit's settings"), parent),
      m_control(control),
      m_knowledge(knowledge),
      m_prompts(prompts),
      m_grid(new QGridLayout) {
    setObjectName(QStringLiteral("SettingEditors"));
    auto* column = new QVBoxLayout(this);
    column->addLayout(m_grid);
    addChoiceRow(Setter::OutputPriority, "OutputPriority", "Output source priority");
    addChoiceRow(Setter::ChargerPriority, "ChargerPriority", "Charger source priority");
    addChoiceRow(Setter::ChargingCurrent, "ChargingCurrent", "Maximum charging current");
    addChoiceRow(Setter::UtilityChargingCurrent, "UtilityChargingCurrent",
                 "Maximum AC charging current");
    addVoltsRow(Setter::BackToGridVoltage, "BackToGridVoltage", "Back to the grid below");
    addVoltsRow(Setter::BackToBatteryVoltage, "BackToBatteryVoltage", "Back to the battery above");
    addVoltsRow(Setter::CutOffVoltage, "CutOffVoltage", "Battery cut-off voltage");
    addVoltsRow(Setter::BulkVoltage, "BulkVoltage", "Bulk charging voltage");
    addVoltsRow(Setter::FloatVoltage, "FloatVoltage", "Float charging voltage");
    addFlagRow();

    m_outcome = new QLabel(this);
    m_outcome->setObjectName(QStringLiteral("ControlOutcome"));
    m_outcome->setWordWrap(true);
    column->addWidget(m_outcome);
    m_holds = new QLabel(this);
    m_holds->setObjectName(QStringLiteral("HeldCodes"));
    m_holds->setWordWrap(true);
    column->addWidget(m_holds);
    m_confirmNumbering = new QPushButton(QStringLiteral("Confirm the numbering"), this);
    m_confirmNumbering->setObjectName(QStringLiteral("ConfirmNumbering"));
    column->addWidget(m_confirmNumbering, 0, Qt::AlignLeft);
    connect(m_confirmNumbering, &QPushButton::clicked, this, [this] {
        // The question names the numbering the settings hold now. Only a Yes confirms it; any
        // other answer leaves the codes held.
        const std::string question =
            std::string("Does this unit number its priority codes the ") +
            priorityCodesWord(m_control.settings().priorityCodes) +
            " way, as the settings say? Check its panel after a change. Held codes are then sent "
            "again.";
        if (m_prompts.ask(question) == PromptAnswer::Yes) {
            m_control.confirmNumbering();
        }
    });

    m_controlPage = new QLabel(this);
    m_controlPage->setObjectName(QStringLiteral("ControlPageAddress"));
    m_controlPage->setWordWrap(true);
    m_controlPage->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_controlPage->hide();
    column->addWidget(m_controlPage);

    // One guard, a child of this box, serves every editor. The flag row has all three widgets set,
    // while the other rows have only one.
    auto* guard = new WheelOnlyWhenFocused(this);
    for (const Editor& editor : m_editors) {
        for (QWidget* widget :
             {static_cast<QWidget*>(editor.choice), static_cast<QWidget*>(editor.volts),
              static_cast<QWidget*>(editor.flag)}) {
            if (widget != nullptr) {
                guardWheel(*widget, *guard);
            }
        }
    }

    // The listeners are added only once every widget exists, since each of them reaches the labels
    // or the editors. The refresh that follows does the first fill.
    m_records = m_control.addRecordListener([this](const ControlRecord& r) { showOutcome(r); });
    m_stateChanges = m_control.addStateListener([this] { refresh(); });
    m_factChanges = m_knowledge.addChangeListener([this] { refresh(); });
    refresh();
}

void SettingEditors::followControlPage(ControlFront& front) {
    // The label is hidden while the address has no URL, but its text is set either way.
    const auto show = [this, &front] {
        const ControlPageAddress address = front.address();
        m_controlPage->setVisible(!address.url.empty());
        m_controlPage->setText(text("Web control page: " + address.url +
                                    "\nCertificate SHA-256 fingerprint: " + address.fingerprint));
    };
    m_addressChanges = front.addAddressListener(show);
    show();
}

void SettingEditors::addChoiceRow(Setter setter, const char* name, const char* label) {
    // rowCount gives the next free row. The label takes column 0, the editor spans columns 1 and
    // 2, and addSetButton puts the button in column 3.
    const int row = m_grid->rowCount();
    m_grid->addWidget(new QLabel(QString::fromLatin1(label), this), row, 0);
    Editor editor{setter};
    editor.choice = new QComboBox(this);
    editor.choice->setObjectName(QString::fromLatin1(name) + QStringLiteral("Editor"));
    m_grid->addWidget(editor.choice, row, 1, 1, 2);
    addSetButton(editor, name, row);
}

void SettingEditors::addVoltsRow(Setter setter, const char* name, const char* label) {
    const int row = m_grid->rowCount();
    m_grid->addWidget(new QLabel(QString::fromLatin1(label), this), row, 0);
    Editor editor{setter};
    editor.volts = new QDoubleSpinBox(this);
    editor.volts->setObjectName(QString::fromLatin1(name) + QStringLiteral("Editor"));
    editor.volts->setDecimals(1);
    editor.volts->setSingleStep(kTenth);
    editor.volts->setSuffix(QStringLiteral(" V"));
    m_grid->addWidget(editor.volts, row, 1, 1, 2);
    addSetButton(editor, name, row);
}

// The state box's order matters: fillChoices picks index 1 for a flag whose field reads "D" and
// index 0 otherwise. The data 1 and 0 is what asked() sends.
void SettingEditors::addFlagRow() {
    const int row = m_grid->rowCount();
    m_grid->addWidget(new QLabel(QStringLiteral("Flag"), this), row, 0);
    Editor editor{Setter::Flag};
    editor.flag = new QComboBox(this);
    editor.flag->setObjectName(QStringLiteral("FlagChoice"));
    editor.choice = new QComboBox(this);
    editor.choice->setObjectName(QStringLiteral("FlagEditor"));
    editor.choice->addItem(QStringLiteral("Enabled"), 1);
    editor.choice->addItem(QStringLiteral("Disabled"), 0);
    m_grid->addWidget(editor.flag, row, 1);
    m_grid->addWidget(editor.choice, row, 2);
    // Picking another flag shows its state.
    connect(editor.flag, &QComboBox::currentIndexChanged, this,
            [this, editor] { fillChoices(editor); });
    addSetButton(editor, "Flag", row);
}

// The Editor is copied into the click handler and into m_editors. The copies share the same widget
// pointers, so either copy reaches the same widgets.
void SettingEditors::addSetButton(Editor editor, const char* name, int row) {
    auto* button = new QPushButton(QStringLiteral("Set"), this);
    button->setObjectName(QString::fromLatin1(name) + QStringLiteral("Set"));
    m_grid->addWidget(button, row, 3);
    connect(button, &QPushButton::clicked, this, [this, editor] { set(editor); });
    m_editors.push_back(editor);
}

// The facts change with every warning and every second-string reading: the
// editors are filled again only when what they show changed, so an edit
// under way is not undone.
void SettingEditors::refresh() {
    // Visibility and the held codes follow the control on every call, even when the filling below
    // is skipped.
    setVisible(m_control.enabled());
    showHolds();
    const InverterFacts& facts = m_knowledge.facts();
    // m_filled starts empty, so the first call always fills.
    Filled now{facts.ratings, facts.flags, facts.chargingCurrents, facts.utilityChargingCurrents};
    if (m_filled && now == *m_filled) {
        return;
    }
    m_filled = std::move(now);
    for (const Editor& editor : m_editors) {
        if (editor.volts != nullptr) {
            fillVolts(editor);
        } else {
            fillChoices(editor);
        }
    }
}

// Signals are blocked while the boxes are refilled. Otherwise clearing and refilling the flag box
// would emit currentIndexChanged, which calls back into this method. The flag list holds each
// letter a to z that has a setting. The letter chosen before is kept if it is still listed;
// otherwise the first flag is chosen. The state box is disabled when no setting matches the chosen
// letter.
void SettingEditors::fillChoices(const Editor& editor) {
    const InverterFacts& facts = m_knowledge.facts();
    QComboBox& box = *editor.choice;
    const QSignalBlocker quiet(box);
    if (editor.setter == Setter::Flag) {
        const QSignalBlocker quietFlags(*editor.flag);
        const QVariant chosen = editor.flag->currentData();
        editor.flag->clear();
        for (char letter = 'a'; letter <= 'z'; ++letter) {
            if (const InverterSetting* flag = settingOf(facts, flagKey(letter))) {
                editor.flag->addItem(text(flag->label), QChar::fromLatin1(letter));
            }
        }
        const int at = editor.flag->findData(chosen);
        editor.flag->setCurrentIndex(at >= 0 ? at : 0);
        editor.flag->setEnabled(editor.flag->count() > 0);
        const QChar letter = editor.flag->currentData().toChar();
        const InverterSetting* flag = settingOf(facts, flagKey(letter.toLatin1()));
        box.setCurrentIndex(flag != nullptr && flag->raw == "D" ? 1 : 0);
        box.setEnabled(flag != nullptr);
        return;
    }
    box.clear();
    const std::string key = settingKeyOf({editor.setter});
    const InverterSetting* now = settingOf(facts, key);
    std::vector<int> values;
    switch (editor.setter) {
        case Setter::ChargingCurrent:
            values = offeredChargingCurrents(facts);
            break;
        case Setter::UtilityChargingCurrent:
            values = offeredUtilityChargingCurrents(facts);
            break;
        default:
            values = offeredPriorityCodes(editor.setter, facts);
            break;
    }
    // The unit's value is shown even where it is not among the offered ones.
    const std::optional<int> current = wholeOf(now);
    // For example, if the offered values are 10, 20 and 30 and the unit holds 25, the box lists
    // 10, 20, 30 and 25, with 25 selected.
    if (current && std::find(values.begin(), values.end(), *current) == values.end()) {
        values.push_back(*current);
    }
    for (const int value : values) {
        // A value with words for its code shows them; otherwise the bare number is shown. The
        // item's data is always the number.
        const auto words = ratingAs(key, std::to_string(value));
        box.addItem(words ? text(words->value) : QString::number(value), value);
    }
    if (current) {
        selectData(box, *current);
    }
    // While no ratings have been read, the box is disabled but keeps its items.
    box.setEnabled(!facts.ratings.empty());
}

// With no range, the spin box is disabled and keeps its old value and bounds. The range comes in
// tenths of a volt: low 480 and high 580 give 48.0 to 58.0 V. For back-to-battery the minimum is
// 47.9, which the special text shows as "Battery full", and the unit's 0 maps to it.
void SettingEditors::fillVolts(const Editor& editor) {
    const InverterFacts& facts = m_knowledge.facts();
    QDoubleSpinBox& spin = *editor.volts;
    const QSignalBlocker quiet(spin);
    const std::optional<VoltRange> range = voltRange(editor.setter, facts);
    spin.setEnabled(range.has_value());
    if (!range) {
        return;
    }
    // "Battery full" sits a tenth below the range, where the unit's 00.0 goes.
    const bool full = editor.setter == Setter::BackToBatteryVoltage;
    spin.setSpecialValueText(full ? QStringLiteral("Battery full") : QString());
    spin.setRange(range->low / 10.0 - (full ? kTenth : 0), range->high / 10.0);
    const InverterSetting* now = settingOf(facts, settingKeyOf({editor.setter}));
    if (now != nullptr && now->number) {
        spin.setValue(full && *now->number == 0 ? spin.minimum() : *now->number);
    }
}

std::optional<SettingChange> SettingEditors::asked(const Editor& editor) const {
    if (editor.volts != nullptr) {
        const QDoubleSpinBox& spin = *editor.volts;
        // Only the back-to-battery spin box has special text, so only it can send 0. Any other
        // value is sent in tenths: 52.3 V becomes 523.
        const bool full = !spin.specialValueText().isEmpty() && spin.value() == spin.minimum();
        return SettingChange{editor.setter,
                             full ? 0 : static_cast<int>(std::lround(spin.value() * 10))};
    }
    // An empty box offers nothing to send. A flag also needs its letter, which is taken from the
    // flag box's data.
    if (editor.choice->currentIndex() < 0) {
        return std::nullopt;
    }
    SettingChange change{editor.setter, editor.choice->currentData().toInt()};
    if (editor.setter == Setter::Flag) {
        if (editor.flag->currentIndex() < 0) {
            return std::nullopt;
        }
        change.flag = editor.flag->currentData().toChar().toLatin1();
    }
    return change;
}

void SettingEditors::set(const Editor& editor) {
    const std::optional<SettingChange> change = asked(editor);
    if (!change) {
        return;
    }
    // A refusal is shown as a warning and nothing is asked or sent. The command text is only for
    // the question; an empty one is used when the control has none.
    const CheckedChange checked = m_control.check(*change);
    if (checked.refusal) {
        m_prompts.showWarning("The inverter's " + checked.label + " cannot be set to " +
                              checked.to + ": " + *checked.refusal + ".");
        return;
    }
    const std::string command = m_control.commandFor(*change).value_or("");
    if (m_prompts.ask(changeQuestion(checked, command)) != PromptAnswer::Yes) {
        return;
    }
    // A returned result means the request was stopped, and its line explains why. Otherwise the
    // outcome label waits for the record that showOutcome will show.
    if (auto stopped = m_control.request(*change, ControlOrigin::Window)) {
        m_prompts.showWarning(stopped->line);
        return;
    }
    m_outcome->setText(
        QStringLiteral("Sent %1; waiting for the unit to read it back.").arg(text(command)));
}

// The editors show what the unit holds now, whatever was asked.
void SettingEditors::showOutcome(const ControlRecord& record) {
    m_outcome->setText(text(record.line));
    // Clearing the snapshot makes refresh refill every editor even if the facts match, so any edit
    // still under way is discarded.
    m_filled = {};
    refresh();
}

// The held commands are joined with ", ": for example, A and B read "A, B". The label and the
// button are hidden when nothing is held, though the text is still set.
void SettingEditors::showHolds() {
    const auto& held = m_control.heldCommands();
    std::string codes;
    for (const std::string& command : held) {
        codes += (codes.empty() ? "" : ", ") + command;
    }
    m_holds->setVisible(!held.empty());
    m_confirmNumbering->setVisible(!held.empty());
    m_holds->setText(text("Held back until the numbering is confirmed: " + codes +
                          ". The settings read the priority codes the " +
                          priorityCodesWord(m_control.settings().priorityCodes) + " way."));
}

}  // namespace brevanto
