// The settings dialog. It edits a working copy of the settings, the hub's
// PendingSettings, and only "Apply" and "OK" make that copy the live
// settings, put them into effect and save them. Some controls act at once
// instead: "Disable HTTP", "Display all errors on log ", "Read variables
// only when requested by web", "Send Test Email" and the Notifications
// tab's "Send a test".
//
// As in the program's first home, setting a control from code runs its
// handler as a user's edit would: the handlers write the same value back
// and enable "Apply", which the show handler disables as its last step.
//
// Each control that shows a setting is one row of the dialog's table: the
// row both fills the control and reads its edits back.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QWidget>

#include "hub/hub.h"
#include "link/portmap.h"
#include "platform/listeners.h"
#include "platform/prompts.h"
#include "ui/settingsbinding.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimeEdit;

namespace Ui {
class TSetting;
}

namespace brevanto {

// What the Notifications tab's "Send a test" buttons reach: the program's
// notices, once it has them (their sendTest and test listeners). Until then
// the buttons rest.
struct NoticeTestSeam {
    std::function<void(NoticeChannel channel)> send;
    // Told on the main thread how each test went, in words to show.
    std::function<Subscription(
        std::function<void(NoticeChannel channel, const std::string& outcome)>)>
        addFinishedListener;
};

class TSetting : public QWidget {
    Q_OBJECT

public:
    TSetting(Hub& hub, Prompts& prompts, QWidget* parent = nullptr);
    ~TSetting() override;

    // Copies the live settings over the working copy and loads every
    // control from it. Each show runs it, and so does the main window's.
    void FillSettingsDialog();
    // Enables "Apply".
    void MarkSettingsChanged();
    // "Apply": the working copy becomes the live settings, in effect and saved.
    void CommitPendingSettings();
    // Given once the notices exist; an empty seam takes them back.
    void setNoticeTests(NoticeTestSeam tests);

protected:
    void showEvent(QShowEvent* event) override;
    // The number boxes take digits, Backspace, Enter and "-" only.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One of the four output timers' groups of controls.
    struct TimerControls {
        QCheckBox* enabled;
        QTimeEdit* on;
        QTimeEdit* off;
        QCheckBox* nextDay;
        QComboBox* output;
        std::vector<QWidget*> dependents;
    };
    // A channel's "Send a test" and where its outcome shows.
    struct NoticeTestControls {
        QPushButton* send;
        QLabel* outcome;
    };

    TDati& pending() { return m_hub.settings().PendingSettings(); }
    void collectTimers();
    // Every control that shows a setting, each in one row.
    std::vector<ControlBinding> bindingTable();
    // The kinds of row: how each kind of control shows a field and reads it back.
    ControlBinding textRow(QLineEdit* edit, DialogField<std::string> field);
    ControlBinding flagRow(QAbstractButton* box, DialogField<bool> field);
    ControlBinding indexRow(QComboBox* combo, DialogField<std::int32_t> field);
    ControlBinding radioRow(QButtonGroup* group, DialogField<std::int32_t> field);
    ControlBinding timeRow(QTimeEdit* edit, DialogField<LocalDateTime> field);
    ControlBinding portRow(QLineEdit* edit, DialogField<std::string> field);
    ControlBinding outputRow(QComboBox* combo, DialogField<std::int32_t> field, int choices);
    ControlBinding comPortRow();
    ControlBinding rebootRow();
    ControlBinding numberRow(QSpinBox* box, DialogField<std::int32_t> field);
    // A choice stored as its words ("SBU", "menu").
    ControlBinding wordsRow(QComboBox* combo, DialogField<std::string> field);
    // A topic's box of a channel: checked while the channel's list names it.
    ControlBinding topicRow(QCheckBox* box, NoticeChannel channel, NoticeTopic topic);
    // The Notifications tab's rows.
    void addNoticeRows(std::vector<ControlBinding>& table);
    void addControlRows(std::vector<ControlBinding>& table);
    // Fills the rows the show alone fills, or all the others.
    void showRows(bool byShow);
    void bindEnablingRules();
    void applyEnablingRules();
    void bindButtons();
    void bindImmediateControls();
    void setPortBoxPending(QLineEdit* edit, bool pending);
    void acceptPort(QLineEdit* edit, const DialogField<std::string>& field);
    void timerEnablingRule(int timer);
    void authenticationRule();
    void proxyRule();
    void relayRule();
    void mqttRule();
    void SendTestMail();
    void bindNoticeTests();
    void SendTestNotice(NoticeChannel channel);
    PortMap currentPorts() const;
    QString portToolTip(int index) const;

    std::unique_ptr<Ui::TSetting> m_ui;
    Hub& m_hub;
    Prompts& m_prompts;
    std::array<TimerControls, 4> m_timers{};
    std::array<NoticeTestControls, kNoticeChannelCount> m_noticeTests{};
    NoticeTestSeam m_noticeTestSeam;
    Subscription m_noticeTestsFinished;
    std::vector<ControlBinding> m_bindings;
    std::vector<Subscription> m_subscriptions;
};

}  // namespace brevanto
