// The "Inverter" window, "View" > "Inverter": what the unit says of itself:
// who it is, its ratings and settings by group, every problem its warning
// word carries with whether it is on, and its own energy counters. It only
// shows; nothing here asks the unit. While shown it follows every change of
// the facts; hidden, it follows nothing and catches up when shown again.
// Closing it only hides it.
#pragma once

#include <QWidget>

#include "acquisition/inverterknowledge.h"
#include "link/linkstate.h"
#include "platform/listeners.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace brevanto {

class FactsGroup;

class InverterWindow : public QWidget {
    Q_OBJECT

public:
    // Both outlive the window.
    InverterWindow(InverterKnowledge& knowledge, LinkState& link, QWidget* parent = nullptr);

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
    Subscription m_factChanges;
    Subscription m_linkChanges;
};

}  // namespace brevanto
