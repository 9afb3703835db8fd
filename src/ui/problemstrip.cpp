#include "ui/problemstrip.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMargins>
#include <QStyle>

namespace brevanto {

namespace {

// Strong colours only for what is on and live; the rest of the window stays
// in the calm amethyst look. A stale list keeps its names but loses its
// colours, so nobody takes it for the unit's word of now.
constexpr const char* kLook = R"(
QToolBar#ProblemStrip { background: #f3eff8; border: none; }
QLabel#ProblemCaption { color: #4a2675; font-weight: bold; }
QLabel#ProblemCaption[live="false"] { color: #857a94; font-weight: normal; font-style: italic; }
QLabel[kind] { border-radius: 3px; padding: 2px 10px; font-weight: bold; }
QLabel[kind="fault"] { background: #c0392b; color: #ffffff; border: 1px solid #922b21; }
QLabel[kind="warning"] { background: #f7c948; color: #4a3000; border: 1px solid #c99a0e; }
QLabel[kind][live="false"] {
    background: #e9e4ef; color: #857a94; border: 1px dashed #b9aecb; font-weight: normal;
}
)";

constexpr int kChipSpacing = 6;
constexpr QMargins kRowMargins{6, 6, 6, 0};

bool isFault(const InverterProblem& problem) {
    return problem.kind == ProblemKind::Fault;
}

}  // namespace

ProblemStrip::ProblemStrip(InverterKnowledge& knowledge, LinkState& link, QWidget* parent)
    : QToolBar(parent),
      m_knowledge(knowledge),
      m_link(link),
      m_caption(new QLabel),
      m_chips(new QHBoxLayout) {
    setObjectName(QStringLiteral("ProblemStrip"));
    setWindowTitle(QStringLiteral("Inverter problems"));
    setMovable(false);
    setFloatable(false);
    // It comes and goes with the unit's problems, not at the user's wish.
    toggleViewAction()->setVisible(false);
    setStyleSheet(QString::fromLatin1(kLook));

    auto* row = new QWidget(this);
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new QHBoxLayout(row);
    // In line with the panels' left edge, a step below the menu.
    layout->setContentsMargins(kRowMargins);
    layout->setSpacing(kChipSpacing);
    m_caption->setObjectName(QStringLiteral("ProblemCaption"));
    layout->addWidget(m_caption);
    m_chips->setSpacing(kChipSpacing);
    layout->addLayout(m_chips);
    layout->addStretch(1);
    addWidget(row);

    m_factChanges = m_knowledge.addChangeListener([this] { refresh(); });
    m_linkChanges = m_link.addChangeListener([this] { refresh(); });
    setVisible(false);
    refresh();
}

void ProblemStrip::refresh() {
    showProblems(m_knowledge.facts().active, m_link.phase() == LinkPhase::Running);
}

void ProblemStrip::showProblems(const std::vector<InverterProblem>& problems, bool live) {
    if (problems == m_shown && live == m_live) {
        return;
    }
    m_shown = problems;
    m_live = live;
    while (QLayoutItem* item = m_chips->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_caption->setText(live ? QStringLiteral("Inverter:")
                            : QStringLiteral("As last read, the link is not running:"));
    m_caption->setProperty("live", live);
    for (const bool faults : {true, false}) {
        for (const InverterProblem& problem : problems) {
            if (isFault(problem) == faults) {
                addChip(problem, live);
            }
        }
    }
    // The caption's look follows its property only once polished anew.
    m_caption->style()->unpolish(m_caption);
    m_caption->style()->polish(m_caption);
    setVisible(!problems.empty());
}

void ProblemStrip::addChip(const InverterProblem& problem, bool live) {
    auto* chip = new QLabel(QString::fromStdString(problem.name));
    chip->setObjectName(QString::fromStdString("problem_" + problem.key));
    chip->setProperty("kind",
                      isFault(problem) ? QStringLiteral("fault") : QStringLiteral("warning"));
    chip->setProperty("live", live);
    chip->setToolTip(isFault(problem) ? QStringLiteral("Fault") : QStringLiteral("Warning"));
    m_chips->addWidget(chip);
}

}  // namespace brevanto
