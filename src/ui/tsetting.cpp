/*
 * Edits a working copy of the application settings, reached through pending(), by way of a table
 * of ControlBinding rows built once in the constructor. Each row has a show function that fills
 * its control from a TDati, and an optional connectEdit that wires the control's change signal to
 * write into the working copy and enable Apply (Button4). A show that is not spontaneous reloads
 * the working copy from the hub. It then fills the ordinary rows, then the rows marked
 * filledByShow, re-runs the enabling rules and disables Apply; Apply and OK commit through the
 * hub. The hub also gets callbacks that set the timer and web-request boxes, and these are cleared
 * in the destructor.
 */
#include "ui/tsetting.h"

#include <filesystem>
#include <string>
#include <utility>

#include <QButtonGroup>
#include <QKeyEvent>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>

#include "link/portdescription.h"
#include "link/portmap.h"
#include "ui/amethyststyle.h"
#include "ui/editcheck.h"
#include "ui_tsetting.h"

namespace brevanto {

namespace {

// Lies below kPortMinimum, so acceptPort's port < 0 check can tell it apart from every valid port.
constexpr int kPortDefault = -1;
constexpr int kPortMinimum = 0;
constexpr int kPortMaximum = 65535;
// The item count for timers A and B; C and D get a single item.
constexpr int kOutputChoices = 8;

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

QTime qtime(const LocalDateTime& when) {
    return {when.time.hour, when.time.minute, when.time.second};
}

// Ids are handed out 0, 1, 2… in the order findChildren returns the radios, and the stored setting
// is that id. Reordering the radios under `box` therefore changes what a stored value selects.
QButtonGroup* radioGroup(QWidget* box, QObject* owner) {
    auto* group = new QButtonGroup(owner);
    int id = 0;
    for (QRadioButton* radio : box->findChildren<QRadioButton*>()) {
        group->addButton(radio, id++);
    }
    return group;
}

// An id with no button, such as 4 in a group of three, leaves the radios as they were.
void checkRadio(QButtonGroup* group, int id) {
    if (QAbstractButton* radio = group->button(id)) {
        radio->setChecked(true);
    }
}

// A row the show alone fills, after the rest: see showEvent.
ControlBinding filledByShow(ControlBinding row) {
    row.filledByShow = true;
    return row;
}

// A row for a control the user never reaches: it is filled, never read back.
ControlBinding shownOnly(ControlBinding row) {
    // The constructor's loop skips rows without connectEdit, so such a control never writes into
    // the working copy.
    row.connectEdit = nullptr;
    return row;
}

}  // namespace

TSetting::TSetting(Hub& hub, Prompts& prompts, QWidget* parent)
    : QWidget(parent, Qt::Tool),
      m_ui(std::make_unique<Ui::TSetting>()),
      m_hub(hub),
      m_prompts(prompts) {
    // setupUi must come first: every later step reaches controls through m_ui.
    m_ui->setupUi(this);
    repolishRoles(*this);
    m_ui->PageControl1->setCurrentIndex(0);
    // Must run before bindingTable, whose timer rows read m_timers.
    collectTimers();
    // Indexed by static_cast of NoticeChannel in SendTestNotice and the finished listener, so the
    // order here must follow that enum: ntfy, webhook, telegram.
    m_noticeTests = {{{m_ui->NtfyTest, m_ui->NtfyOutcome},
                      {m_ui->WebhookTest, m_ui->WebhookOutcome},
                      {m_ui->TelegramTest, m_ui->TelegramOutcome}}};
    m_bindings = bindingTable();
    // Each row is connected exactly once, here; show can then run any number of times without
    // duplicating connections.
    for (const ControlBinding& binding : m_bindings) {
        if (binding.connectEdit) {
            binding.connectEdit();
        }
    }
    bindEnablingRules();
    bindButtons();
    bindImmediateControls();
    bindNoticeTests();
    // The test mail button is disabled by SendTestMail and re-enabled only by this listener.
    m_subscriptions.push_back(
        m_hub.mail().addFinishedListener([this] { m_ui->btnSendMail->setEnabled(true); }));
    // These setters go through the controls, so the rows' handlers fire and the working copy and
    // Apply follow. Setting a box or time that already has the value emits nothing.
    m_hub.setSettingsDialog({
        .timers = {
            .enableBox = [this](int timer,
                                bool checked) { m_timers[timer].enabled->setChecked(checked); },
            .pickers =
                [this](int timer, const LocalDateTime& on, const LocalDateTime& off) {
                    m_timers[timer].on->setTime(qtime(on));
                    m_timers[timer].off->setTime(qtime(off));
                }},
        .reqByWeb = {.reqByWeb = [this](bool on) { m_ui->ReqByWeb->setChecked(on); },
                     .autoReConnect = [this](bool on) { m_ui->CheckBox29->setChecked(on); }},
    });
}

// Nothing of the hub may reach the dialog once it is gone.
TSetting::~TSetting() {
    // An empty seam replaces the callbacks that capture `this`.
    m_hub.setSettingsDialog({});
}

void TSetting::collectTimers() {
    Ui::TSetting& ui = *m_ui;
    // One entry per timer A to D: enable box, on and off pickers, next-day box, output combo and
    // its three labels.
    m_timers = {{
        {ui.CheckBox3,
         ui.DateTimePicker1,
         ui.DateTimePicker2,
         ui.TAnext,
         ui.ComboBox1,
         {ui.LabelOnA, ui.LabelOffA, ui.LabelOutputA}},
        {ui.CheckBox20,
         ui.DateTimePicker3,
         ui.DateTimePicker4,
         ui.TBnext,
         ui.ComboBox2,
         {ui.LabelOnB, ui.LabelOffB, ui.LabelOutputB}},
        {ui.CheckBox21,
         ui.DateTimePicker5,
         ui.DateTimePicker6,
         ui.TCnext,
         ui.ComboBox3,
         {ui.LabelOnC, ui.LabelOffC, ui.LabelOutputC}},
        {ui.CheckBox22,
         ui.DateTimePicker7,
         ui.DateTimePicker8,
         ui.TDnext,
         ui.ComboBox4,
         {ui.LabelOnD, ui.LabelOffD, ui.LabelOutputD}},
    }};
    // The dependents end up as the labels plus every control except the enable box, so
    // timerEnablingRule greys all of them while the box stays usable.
    for (TimerControls& controls : m_timers) {
        controls.dependents.insert(controls.dependents.end(),
                                   {controls.on, controls.off, controls.output, controls.nextDay});
    }
}

std::vector<ControlBinding> TSetting::bindingTable() {
    Ui::TSetting& ui = *m_ui;
    // The vector order is the fill order used by showRows; rows marked filledByShow are skipped in
    // the first pass and filled afterwards.
    std::vector<ControlBinding> table = {
        // Main
        portRow(ui.Edit20, &TDati::httpPort),
        textRow(ui.Edit5, &TDati::title),
        indexRow(ui.ComboBox6, &TDati::refreshWeb),
        flagRow(ui.ReqByWeb, &TDati::reqByWeb),
        // Hidden, as in the first home: the web password is set in the settings file.
        shownOnly(textRow(ui.Edit35, &TDati::webPassword)),
        comPortRow(),
        flagRow(ui.AutoSearch, &TDati::autoSearch),
        radioRow(radioGroup(ui.MeasTime, this), &TDati::measTime),
        radioRow(radioGroup(ui.RefreshTime, this), &TDati::updateLog),
        flagRow(ui.OnErr, &TDati::mailOnError),
        // Mail
        textRow(ui.Edit1, &TDati::smtpHost),
        portRow(ui.Edit2, &TDati::smtpPort),
        textRow(ui.Edit29, &TDati::mailAddress),
        flagRow(ui.Useinternal, &TDati::useInternal),
        flagRow(ui.CheckBox1, &TDati::authRequired),
        textRow(ui.Edit3, &TDati::mailUsername),
        textRow(ui.Edit4, &TDati::mailPassword),
        flagRow(ui.CheckBox19, &TDati::proxyRequired),
        textRow(ui.Edit30, &TDati::urlProxy),
        portRow(ui.Edit31, &TDati::portProxy),
        // Basic Info Log and Computed info Log, whose labels follow below
        flagRow(ui.LogBasic, &TDati::logBasic),
        flagRow(ui.SendBasic, {&TDati::mailOut, 0}),
        flagRow(ui.LogComputed, &TDati::logComputed),
        flagRow(ui.SendComputed, {&TDati::mailOut, 1}),
        // Energy/Event Log
        flagRow(ui.LogEvent, &TDati::logEvent),
        flagRow(ui.LogEnergy, &TDati::logEnergy),
        flagRow(ui.SendEnergy, {&TDati::mailOut, 2}),
        flagRow(ui.SendSwitch, {&TDati::mailOut, 3}),
        flagRow(ui.LineFault, {&TDati::mailOut, 4}),
        // MQTT
        flagRow(ui.MqttEnabled, &TDati::mqttEnabled),
        textRow(ui.MqttHost, &TDati::mqttHost),
        portRow(ui.MqttPort, &TDati::mqttPort),
        textRow(ui.MqttUsername, &TDati::mqttUsername),
        textRow(ui.MqttPassword, &TDati::mqttPassword),
        flagRow(ui.MqttTls, &TDati::mqttTls),
        textRow(ui.MqttTopic, &TDati::mqttTopic),
        flagRow(ui.MqttDiscovery, &TDati::mqttDiscovery),
        textRow(ui.MqttDiscoveryPrefix, &TDati::mqttDiscoveryPrefix),
        // Along the right edge
        rebootRow(),
        filledByShow(flagRow(ui.AutoConnect, &TDati::autoConnect)),
        filledByShow(flagRow(ui.CheckBox29, &TDati::autoReConnect)),
    };
    // The labels, each box in the order of the fields.
    const std::array<QLineEdit*, kBasicVariableCount> basicLabels = {
        ui.Edit7,  ui.Edit8,  ui.Edit9,  ui.Edit10, ui.Edit11, ui.Edit24, ui.Edit25, ui.Edit26,
        ui.Edit27, ui.Edit28, ui.Edit32, ui.Edit33, ui.Edit34, ui.Edit37, ui.Edit38};
    // Position i in the array is index i of the settings' label list, so Edit7 holds label 0 and
    // Edit38 label 14.
    for (std::size_t i = 0; i < basicLabels.size(); ++i) {
        table.push_back(textRow(basicLabels[i], {&TDati::basicLabels, i}));
    }
    const std::array<QLineEdit*, kComputedValueCount> computedLabels = {
        ui.Edit12, ui.Edit13, ui.Edit14, ui.Edit15, ui.Edit16, ui.Edit17};
    const std::array<QLineEdit*, kComputedValueCount> computedUnits = {
        ui.Edit6, ui.Edit18, ui.Edit19, ui.Edit21, ui.Edit22, ui.Edit23};
    // Two rows per computed value: its label and its unit share the same index.
    for (std::size_t i = 0; i < computedLabels.size(); ++i) {
        table.push_back(textRow(computedLabels[i], {&TDati::computedLabels, i}));
        table.push_back(textRow(computedUnits[i], {&TDati::computedUnits, i}));
    }
    // Timer: A and B offer eight outputs to choose from, C and D one.
    for (std::size_t timer = 0; timer < m_timers.size(); ++timer) {
        const TimerControls& controls = m_timers[timer];
        table.push_back(flagRow(controls.enabled, {&TDati::timerEnabled, timer}));
        table.push_back(timeRow(controls.on, {&TDati::timeOn, timer}));
        table.push_back(timeRow(controls.off, {&TDati::timeOff, timer}));
        table.push_back(flagRow(controls.nextDay, {&TDati::timerNextDay, timer}));
        // Timers 0 and 1 (A and B) get kOutputChoices items; timers 2 and 3 get one, so only index
        // 0 can show there.
        table.push_back(outputRow(controls.output, {&TDati::timerInput, timer},
                                  timer < 2 ? kOutputChoices : 1));
    }
    addNoticeRows(table);
    addControlRows(table);
    return table;
}

// Control of the unit's settings and the schedules of its output priority.
void TSetting::addControlRows(std::vector<ControlBinding>& table) {
    Ui::TSetting& ui = *m_ui;
    // Appended last, so these are filled after every other ordinary row.
    table.insert(
        table.end(),
        {flagRow(ui.ControlEnabled, &TDati::controlEnabled),
         numberRow(ui.ControlDailyWriteLimit, &TDati::controlDailyWriteLimit),
         wordsRow(ui.ControlPriorityCodes, &TDati::controlPriorityCodes),
         flagRow(ui.ControlTimeRule, &TDati::controlTimeRule),
         textRow(ui.ControlTimeRuleFrom, &TDati::controlTimeRuleFrom),
         textRow(ui.ControlTimeRuleTo, &TDati::controlTimeRuleTo),
         wordsRow(ui.ControlTimeRuleInside, &TDati::controlTimeRuleInside),
         wordsRow(ui.ControlTimeRuleOutside, &TDati::controlTimeRuleOutside),
         flagRow(ui.ControlVoltageRule, &TDati::controlVoltageRule),
         textRow(ui.ControlVoltageRuleAbove, &TDati::controlVoltageRuleAbove),
         textRow(ui.ControlVoltageRuleBelow, &TDati::controlVoltageRuleBelow),
         wordsRow(ui.ControlVoltageRuleAbovePriority, &TDati::controlVoltageRuleAbovePriority),
         wordsRow(ui.ControlVoltageRuleBelowPriority, &TDati::controlVoltageRuleBelowPriority)});
}

// Notifications: each channel's fields and its row of topics, and the
// silent alarm's minutes.
void TSetting::addNoticeRows(std::vector<ControlBinding>& table) {
    Ui::TSetting& ui = *m_ui;
    table.insert(table.end(),
                 {textRow(ui.NtfyUrl, &TDati::ntfyUrl), textRow(ui.NtfyToken, &TDati::ntfyToken),
                  textRow(ui.WebhookUrl, &TDati::webhookUrl),
                  textRow(ui.TelegramToken, &TDati::telegramToken),
                  textRow(ui.TelegramChatId, &TDati::telegramChatId),
                  numberRow(ui.SilentMinutes, &TDati::silentMinutes)});
    // By channel, each row in the order of NoticeTopic.
    const std::array<std::array<QCheckBox*, kNoticeTopicWords.size()>, kNoticeChannelCount> topics =
        {{
            {ui.NtfyFaults, ui.NtfyWarnings, ui.NtfyLine, ui.NtfyBattery, ui.NtfySilent,
             ui.NtfySummary},
            {ui.WebhookFaults, ui.WebhookWarnings, ui.WebhookLine, ui.WebhookBattery,
             ui.WebhookSilent, ui.WebhookSummary},
            {ui.TelegramFaults, ui.TelegramWarnings, ui.TelegramLine, ui.TelegramBattery,
             ui.TelegramSilent, ui.TelegramSummary},
        }};
    // The loop positions become the enum values, so each inner array must list its boxes in
    // NoticeTopic order and the outer one in NoticeChannel order.
    for (std::size_t channel = 0; channel < topics.size(); ++channel) {
        for (std::size_t topic = 0; topic < topics[channel].size(); ++topic) {
            table.push_back(topicRow(topics[channel][topic], static_cast<NoticeChannel>(channel),
                                     static_cast<NoticeTopic>(topic)));
        }
    }
}

ControlBinding TSetting::textRow(QLineEdit* edit, DialogField<std::string> field) {
    return {
        .show = [edit, field](const TDati& settings) { edit->setText(text(field.in(settings))); },
        .connectEdit =
            [this, edit, field] {
                // textChanged also fires when show calls setText with a different text, so a fill
                // alone enables Apply; showEvent disables it again afterwards.
                connect(edit, &QLineEdit::textChanged, this, [this, field](const QString& value) {
                    MarkSettingsChanged();
                    field.set(pending(), value.toStdString());
                });
            },
    };
}

ControlBinding TSetting::flagRow(QAbstractButton* box, DialogField<bool> field) {
    return {
        .show = [box, field](const TDati& settings) { box->setChecked(field.in(settings)); },
        .connectEdit =
            [this, box, field] {
                connect(box, &QAbstractButton::toggled, this, [this, field](bool checked) {
                    MarkSettingsChanged();
                    field.set(pending(), checked);
                });
            },
    };
}

ControlBinding TSetting::indexRow(QComboBox* combo, DialogField<std::int32_t> field) {
    return {
        .show = [combo,
                 field](const TDati& settings) { combo->setCurrentIndex(field.in(settings)); },
        .connectEdit =
            [this, combo, field] {
                // Clearing a combo or showing an index beyond the list emits -1, which is ignored
                // here.
                connect(combo, &QComboBox::currentIndexChanged, this, [this, field](int index) {
                    // No item: a stored index beyond the list is kept as it is.
                    if (index < 0) {
                        return;
                    }
                    MarkSettingsChanged();
                    field.set(pending(), index);
                });
            },
    };
}

ControlBinding TSetting::radioRow(QButtonGroup* group, DialogField<std::int32_t> field) {
    return {
        .show = [group, field](const TDati& settings) { checkRadio(group, field.in(settings)); },
        .connectEdit =
            [this, group, field] {
                // idToggled fires for the button turned off as well as the one turned on; only the
                // checked one writes its id.
                connect(group, &QButtonGroup::idToggled, this, [this, field](int id, bool checked) {
                    if (checked) {
                        MarkSettingsChanged();
                        field.set(pending(), id);
                    }
                });
            },
    };
}

// The time of day to the second, taken back on today's date.
ControlBinding TSetting::timeRow(QTimeEdit* edit, DialogField<LocalDateTime> field) {
    return {
        .show = [edit, field](const TDati& settings) { edit->setTime(qtime(field.in(settings))); },
        .connectEdit =
            [this, edit, field] {
                connect(edit, &QTimeEdit::timeChanged, this, [this, field](QTime time) {
                    MarkSettingsChanged();
                    // The date comes from the hub at the moment of the edit. A time set to
                    // 07:30:00 is stored as today at 07:30:00, whatever date the stored value had.
                    field.set(pending(),
                              {m_hub.today(), {time.hour(), time.minute(), time.second()}});
                });
            },
    };
}

// A port is taken over only by an Enter on a valid number; until then the
// box is silver and the setting keeps its value.
ControlBinding TSetting::portRow(QLineEdit* edit, DialogField<std::string> field) {
    return {
        .show =
            [this, edit, field](const TDati& settings) {
                // setText emits textChanged, whose handler marks the box pending; resetting it
                // afterwards is what leaves a freshly filled box unmarked, so the two lines must
                // stay in this order.
                edit->setText(text(field.in(settings)));
                setPortBoxPending(edit, false);
            },
        .connectEdit =
            [this, edit, field] {
                // Lets eventFilter drop keys the integer filter rejects before they reach the box.
                edit->installEventFilter(this);
                connect(edit, &QLineEdit::textChanged, this, [this, edit] {
                    // Typing only marks the box and enables Apply; the working copy changes only
                    // in acceptPort.
                    setPortBoxPending(edit, true);
                    MarkSettingsChanged();
                });
                connect(edit, &QLineEdit::returnPressed, this,
                        [this, edit, field] { acceptPort(edit, field); });
            },
    };
}

// The choices are laid anew by each fill. The first one laid becomes the
// current, so a stored choice beyond the list leaves the first in the
// working copy.
ControlBinding TSetting::outputRow(QComboBox* combo, DialogField<std::int32_t> field, int choices) {
    // Reuses indexRow's connectEdit and guard against -1; only show is replaced.
    ControlBinding row = indexRow(combo, std::move(field));
    // The original show is captured by value, so it keeps working after row.show is overwritten.
    row.show = [combo, choices, showIndex = row.show](const TDati& settings) {
        // Clearing emits index -1, which the handler skips; adding the first item to the empty
        // combo then makes index 0 current, and the handler writes 0 into the working copy.
        combo->clear();
        for (int i = 0; i < choices; ++i) {
            combo->addItem(QString());
        }
        showIndex(settings);
    };
    return row;
}

// The port is stored as its number and its name. The list is the map's
// ports (COM1..COM30 and those beyond that [Ports] names), each item with
// its number; a stored port beyond the list shows no item.
ControlBinding TSetting::comPortRow() {
    auto* combo = m_ui->COMPORT;
    return {
        .show =
            [this, combo](const TDati& settings) {
                // The blocker keeps clear and addItem from reaching the handler, so rebuilding the
                // list never writes into the working copy.
                const QSignalBlocker quiet(combo);
                combo->clear();
                for (const int number : currentPorts().portNumbers()) {
                    combo->addItem(QString::fromStdString(PortMap::portName(number)), number);
                }
                // findData returns -1 for a port not in the list, which leaves no item selected.
                combo->setCurrentIndex(combo->findData(settings.comPortIndex));
                combo->refreshToolTips();
            },
        .connectEdit =
            [this, combo] {
                connect(combo, &QComboBox::currentIndexChanged, this, [this, combo](int index) {
                    // No item, as for a stored port beyond the list: the stored port stays.
                    if (index < 0) {
                        return;
                    }
                    MarkSettingsChanged();
                    const int number = combo->itemData(index).toInt();
                    // Number and name are written together, so the two stored forms of the port
                    // always agree after an edit.
                    pending().comPortIndex = number;
                    pending().comPort = PortMap::portName(number);
                    combo->setToolTip(portToolTip(index));
                });
                // Tool tips are built on demand from the item's port number.
                combo->setToolTipSource([this](int index) { return portToolTip(index); });
            },
    };
}

// Offered only while a reboot is pending; pressing it clears the setting.
ControlBinding TSetting::rebootRow() {
    QPushButton* button = m_ui->REBOOT;
    return {
        .show = [button](const TDati& settings) { button->setEnabled(settings.reboot >= 1); },
        .connectEdit =
            [this, button] {
                connect(button, &QPushButton::clicked, this, [this] {
                    MarkSettingsChanged();
                    // Only the working copy is cleared; the button's enabled state changes at the
                    // next fill.
                    pending().reboot = 0;
                });
            },
    };
}

ControlBinding TSetting::numberRow(QSpinBox* box, DialogField<std::int32_t> field) {
    return {
        .show = [box, field](const TDati& settings) { box->setValue(field.in(settings)); },
        .connectEdit =
            [this, box, field] {
                connect(box, &QSpinBox::valueChanged, this, [this, field](int value) {
                    MarkSettingsChanged();
                    field.set(pending(), value);
                });
            },
    };
}

// A stored word the list does not offer shows as no choice and is kept as
// it is until one is picked.
ControlBinding TSetting::wordsRow(QComboBox* combo, DialogField<std::string> field) {
    return {
        .show =
            [combo, field](const TDati& settings) {
                // findText returns -1 for a word the list lacks, and the handler ignores -1, so
                // the stored word survives.
                combo->setCurrentIndex(combo->findText(text(field.in(settings))));
            },
        .connectEdit =
            [this, combo, field] {
                connect(combo, &QComboBox::currentIndexChanged, this,
                        [this, combo, field](int index) {
                            if (index < 0) {
                                return;
                            }
                            MarkSettingsChanged();
                            field.set(pending(), combo->itemText(index).toStdString());
                        });
            },
    };
}

// The channel's list is written anew from the boxes' words, in their order.
ControlBinding TSetting::topicRow(QCheckBox* box, NoticeChannel channel, NoticeTopic topic) {
    // All topic boxes of one channel share the same string field, indexed by the channel.
    const DialogField<std::string> list{&TDati::noticeTopics, static_cast<std::size_t>(channel)};
    return {
        .show =
            [box, list, topic](const TDati& settings) {
                box->setChecked(listsNoticeTopic(list.in(settings), topic));
            },
        .connectEdit =
            [this, box, list, topic] {
                connect(box, &QAbstractButton::toggled, this, [this, list, topic](bool checked) {
                    MarkSettingsChanged();
                    // Reads the current working-copy list, so several boxes toggled in turn each
                    // add or remove their own word.
                    list.set(pending(), withNoticeTopic(list.in(pending()), topic, checked));
                });
            },
    };
}

void TSetting::showRows(bool byShow) {
    // A copy: each control's handler writes into the working copy as it is set.
    const TDati settings = pending();
    for (const ControlBinding& binding : m_bindings) {
        // Ordinary fills pass false; only showEvent passes true, after the rest.
        if (binding.filledByShow == byShow) {
            binding.show(settings);
        }
    }
}

void TSetting::acceptPort(QLineEdit* edit, const DialogField<std::string>& field) {
    const int port = ValidateInteger(edit->text().toStdString(), kPortDefault, kPortMinimum,
                                     kPortMaximum, true, m_prompts);
    // A rejected entry leaves the setting and the box's pending mark as they were.
    if (port < 0) {
        return;
    }
    MarkSettingsChanged();
    // Stored as the decimal text of the validated number.
    field.set(pending(), std::to_string(port));
    setPortBoxPending(edit, false);
}

void TSetting::setPortBoxPending(QLineEdit* edit, bool pending) {
    // Skips the repolish when the mark is unchanged.
    if (edit->property("pending").toBool() == pending) {
        return;
    }
    edit->setProperty("pending", pending);
    // Unpolishing and polishing again makes the style re-read the "pending" property, which a
    // plain setProperty does not do.
    edit->style()->unpolish(edit);
    edit->style()->polish(edit);
}

// Installed only on the port boxes by portRow, so every key press on them passes through here.
bool TSetting::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        // Shortcuts (copy, paste, undo) and keys without a character pass.
        const bool shortcut = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
        if (!shortcut && typed.size() == 1) {
            const char16_t character = typed.front().unicode();
            // Characters below space or DEL count as editing keys.
            const bool editingKey = character < u' ' || character == u'\x7f';
            const bool passes = FilterIntegerKey(character) != u'\0';
            // A key passes when FilterIntegerKey maps it to a non-zero character, or when it is a
            // control character other than 8 and 13; anything else is swallowed by returning true.
            if (!passes && !(editingKey && character != 8 && character != 13)) {
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TSetting::bindEnablingRules() {
    connect(m_ui->Useinternal, &QCheckBox::toggled, this, [this] { relayRule(); });
    connect(m_ui->CheckBox1, &QCheckBox::toggled, this, [this] { authenticationRule(); });
    connect(m_ui->CheckBox19, &QCheckBox::toggled, this, [this] { proxyRule(); });
    connect(m_ui->MqttEnabled, &QCheckBox::toggled, this, [this] { mqttRule(); });
    // The rules for the four timers are bound once, here; applyEnablingRules re-runs them after a
    // fill.
    for (int timer = 0; timer < 4; ++timer) {
        connect(m_timers[timer].enabled, &QCheckBox::toggled, this,
                [this, timer] { timerEnablingRule(timer); });
    }
}

// After a fill, also where no box changed, so nothing shows other than its
// box says. The relay's rule runs the account's.
void TSetting::applyEnablingRules() {
    for (int timer = 0; timer < 4; ++timer) {
        timerEnablingRule(timer);
    }
    proxyRule();
    relayRule();
    mqttRule();
}

void TSetting::bindButtons() {
    // Apply commits, then disables itself until the next edit.
    connect(m_ui->Button4, &QPushButton::clicked, this, &TSetting::CommitPendingSettings);
    // OK commits only while Apply is enabled, that is, after an edit since the last fill or
    // commit, and then hides.
    connect(m_ui->Button1, &QPushButton::clicked, this, [this] {
        if (m_ui->Button4->isEnabled()) {
            m_hub.CommitPendingSettings();
        }
        hide();
    });
    // Cancel hides without committing; the next show refills the working copy from the hub,
    // dropping the edits.
    connect(m_ui->Button2, &QPushButton::clicked, this, &QWidget::hide);
}

void TSetting::bindImmediateControls() {
    // These act on the hub at once, outside the working copy, and Apply is not involved. A checked
    // HTTPdisable turns the web server off.
    connect(m_ui->HTTPdisable, &QCheckBox::toggled, this,
            [this](bool checked) { m_hub.web().setActive(!checked); });
    connect(m_ui->CheckBox2, &QCheckBox::toggled, this,
            [this](bool checked) { m_hub.link().setShowAllErrors(checked); });
    // Besides its row's edit: the main window's box and the reader follow at once.
    connect(m_ui->ReqByWeb, &QCheckBox::toggled, this,
            [this](bool checked) { m_hub.reqByWeb().setBox(checked); });
    connect(m_ui->btnSendMail, &QPushButton::clicked, this, &TSetting::SendTestMail);
}

void TSetting::MarkSettingsChanged() {
    m_ui->Button4->setEnabled(true);
}

void TSetting::CommitPendingSettings() {
    m_hub.CommitPendingSettings();
    m_ui->Button4->setEnabled(false);
}

void TSetting::FillSettingsDialog() {
    Ui::TSetting& ui = *m_ui;
    // Replaces the whole working copy, so edits not yet committed are lost here.
    pending() = m_hub.settings().AppSettings();
    showRows(false);
    // CheckBox2 has no row: it mirrors the link's own state, not a setting.
    ui.CheckBox2->setChecked(m_hub.link().showAllErrors());
    applyEnablingRules();
}

void TSetting::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous show, one coming from the window system, keeps the dialog's current contents
    // and edits.
    if (event->spontaneous()) {
        return;
    }
    FillSettingsDialog();
    // These two boxes only now, from the working copy as the fill left it:
    // filling "Read variables only when requested by web" may have changed
    // AutoReConnect. The main window's fill leaves them as they are.
    showRows(true);
    // The fills above fired the handlers, which enabled Apply; nothing has been edited yet.
    m_ui->Button4->setEnabled(false);
}

void TSetting::timerEnablingRule(int timer) {
    const TimerControls& controls = m_timers[timer];
    const bool enabled = controls.enabled->isChecked();
    for (QWidget* dependent : controls.dependents) {
        dependent->setEnabled(enabled);
    }
}

void TSetting::authenticationRule() {
    const bool enabled = m_ui->CheckBox1->isChecked();
    for (QWidget* control :
         {static_cast<QWidget*>(m_ui->LabelUsername), static_cast<QWidget*>(m_ui->LabelPassword),
          static_cast<QWidget*>(m_ui->Edit3), static_cast<QWidget*>(m_ui->Edit4)}) {
        control->setEnabled(enabled);
    }
}

void TSetting::proxyRule() {
    const bool enabled = m_ui->CheckBox19->isChecked();
    for (QWidget* control :
         {static_cast<QWidget*>(m_ui->LabelUrl), static_cast<QWidget*>(m_ui->Edit30),
          static_cast<QWidget*>(m_ui->Edit31)}) {
        control->setEnabled(enabled);
    }
}

// The relay needs no server and no account: their controls rest while it is chosen.
void TSetting::relayRule() {
    // With the relay unchecked, SMTP is in use and its server controls are live.
    const bool smtp = !m_ui->Useinternal->isChecked();
    for (QWidget* control :
         {static_cast<QWidget*>(m_ui->CheckBox1), static_cast<QWidget*>(m_ui->Edit1),
          static_cast<QWidget*>(m_ui->Edit2), static_cast<QWidget*>(m_ui->LabelSmtpServer),
          static_cast<QWidget*>(m_ui->LabelSmtpPort)}) {
        control->setEnabled(smtp);
    }
    if (smtp) {
        // The account controls then follow the authentication box; with the relay chosen they are
        // forced off whatever that box says.
        authenticationRule();
    } else {
        for (QWidget* control :
             {static_cast<QWidget*>(m_ui->LabelUsername),
              static_cast<QWidget*>(m_ui->LabelPassword), static_cast<QWidget*>(m_ui->Edit3),
              static_cast<QWidget*>(m_ui->Edit4)}) {
            control->setEnabled(false);
        }
    }
}

// The broker's details rest while nothing is published.
void TSetting::mqttRule() {
    const bool enabled = m_ui->MqttEnabled->isChecked();
    const std::array<QWidget*, 14> details = {m_ui->MqttHost,
                                              m_ui->MqttPort,
                                              m_ui->MqttUsername,
                                              m_ui->MqttPassword,
                                              m_ui->MqttTls,
                                              m_ui->MqttTopic,
                                              m_ui->MqttDiscovery,
                                              m_ui->LabelMqttHost,
                                              m_ui->LabelMqttPort,
                                              m_ui->LabelMqttUsername,
                                              m_ui->LabelMqttPassword,
                                              m_ui->LabelMqttTopic,
                                              m_ui->MqttDiscoveryPrefix,
                                              m_ui->LabelMqttDiscoveryPrefix};
    for (QWidget* control : details) {
        control->setEnabled(enabled);
    }
}

void TSetting::SendTestMail() {
    if (m_ui->Button4->isEnabled() &&
        m_prompts.confirm("Apply data before?") == PromptAnswer::Yes) {
        CommitPendingSettings();
    }
    // Stays disabled until the mail's finished listener re-enables it.
    m_ui->btnSendMail->setEnabled(false);
    m_ui->Label46->setText(QStringLiteral("Try sending test message..."));
    // Paints the text at once instead of waiting for the next pass of the event loop.
    m_ui->Label46->repaint();
    m_hub.mail().SendMail("This is a test message.", m_hub.computedLogFile());
}

// Each button rests until the notices are there to send its test.
void TSetting::bindNoticeTests() {
    for (std::size_t i = 0; i < m_noticeTests.size(); ++i) {
        QPushButton* send = m_noticeTests[i].send;
        // Stays disabled until setNoticeTests supplies a send function.
        send->setEnabled(false);
        connect(send, &QPushButton::clicked, this,
                [this, channel = static_cast<NoticeChannel>(i)] { SendTestNotice(channel); });
    }
}

void TSetting::setNoticeTests(NoticeTestSeam tests) {
    // The old listener is dropped first, so a seam without addFinishedListener leaves no listener
    // behind.
    m_noticeTestsFinished = Subscription();
    if (tests.addFinishedListener) {
        m_noticeTestsFinished =
            tests.addFinishedListener([this](NoticeChannel channel, const std::string& outcome) {
                const NoticeTestControls& controls =
                    m_noticeTests[static_cast<std::size_t>(channel)];
                controls.outcome->setText(text(outcome));
                controls.send->setEnabled(true);
            });
    }
    m_noticeTestSeam = std::move(tests);
    for (const NoticeTestControls& controls : m_noticeTests) {
        // The buttons are enabled exactly when the new seam has a send function.
        controls.send->setEnabled(static_cast<bool>(m_noticeTestSeam.send));
    }
}

// The test goes with the live settings, as the test mail does: the edits
// are offered to be applied first.
void TSetting::SendTestNotice(NoticeChannel channel) {
    if (m_ui->Button4->isEnabled() &&
        m_prompts.confirm("Apply data before?") == PromptAnswer::Yes) {
        CommitPendingSettings();
    }
    const NoticeTestControls& controls = m_noticeTests[static_cast<std::size_t>(channel)];
    // Re-enabled by the finished listener when the outcome arrives.
    controls.send->setEnabled(false);
    controls.outcome->setText(QStringLiteral("Sending a test..."));
    m_noticeTestSeam.send(channel);
}

PortMap TSetting::currentPorts() const {
    // Built from the hub's settings, not the working copy, on each call.
    return PortMap(m_hub.settings().portOverrides());
}

QString TSetting::portToolTip(int index) const {
    // The port number is the item's data, not its position.
    const int number = m_ui->COMPORT->itemData(index).toInt();
    return text(portDescription(number, currentPorts().devicePath(number)));
}

}  // namespace brevanto
