// The "Inverter" window, "View" > "Inverter": what the unit says of itself:
// who it is, its ratings and settings by group, every problem its warning
// word carries with whether it is on, and its own energy counters. It only
// shows; nothing here asks the unit. While shown it follows every change of
// the facts; hidden, it follows nothing and catches up when shown again.
// Closing it only hides it.
#pragma once

#include <QWidget>

#include "acquisition/inverterknowledge.h"
#include "control/invertercontrol.h"
#include "link/linkstate.h"
#include "platform/listeners.h"
#include "platform/prompts.h"
#include "web/controlfront.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace brevanto {

class FactsGroup;
class SettingEditors;

class InverterWindow : public QWidget {
    Q_OBJECT

public:
    // Both outlive the window.
    InverterWindow(InverterKnowledge& knowledge, LinkState& link, QWidget* parent = nullptr);
    // The editors of the unit's settings under the settings column, shown
    // while control is on. Both outlive the window.
    // `controlPage`, when the web serves one, is named under them.
    void addEditors(InverterControl& control, Prompts& prompts, ControlFront* controlPage);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QScrollArea* makeGroups();
    FactsGroup* addGroup(QVBoxLayout& column, const char* name, const char* title);
    void refreshIfShown();
    void refresh();
    void growToContents();

    InverterKnowledge& m_knowledge;
    LinkState& m_link;
    QWidget* m_contents = nullptr;
    QLabel* m_notLive = nullptr;
    FactsGroup* m_identity = nullptr;
    FactsGroup* m_ratings = nullptr;
    FactsGroup* m_battery = nullptr;
    FactsGroup* m_priorities = nullptr;
    FactsGroup* m_flags = nullptr;
    FactsGroup* m_counters = nullptr;
    FactsGroup* m_problems = nullptr;
    QVBoxLayout* m_settingsColumn = nullptr;
    SettingEditors* m_editors = nullptr;
    Subscription m_factChanges;
    Subscription m_linkChanges;
};

}  // namespace brevanto
