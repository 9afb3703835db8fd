// The strip above the main window's panels that names each warning and
// fault the unit has on now: faults in red first, then warnings in amber.
// It is there only while something is on. While the link is not running
// nobody asks the unit, so the list may be old: the strip greys it and
// says so instead of showing it as live.
#pragma once

#include <vector>

#include <QToolBar>

#include "acquisition/inverterknowledge.h"
#include "link/linkstate.h"
#include "platform/listeners.h"

class QHBoxLayout;
class QLabel;

namespace brevanto {

class ProblemStrip : public QToolBar {
    Q_OBJECT

public:
    // Both outlive the strip.
    ProblemStrip(InverterKnowledge& knowledge, LinkState& link, QWidget* parent = nullptr);

private:
    void refresh();
    void showProblems(const std::vector<InverterProblem>& problems, bool live);
    void addChip(const InverterProblem& problem, bool live);

    InverterKnowledge& m_knowledge;
    LinkState& m_link;
    QLabel* m_caption;
    QHBoxLayout* m_chips;
    std::vector<InverterProblem> m_shown;
    bool m_live = false;
    Subscription m_factChanges;
    Subscription m_linkChanges;
};

}  // namespace brevanto
