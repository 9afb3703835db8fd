#include "ui/inverterwindow.h"

#include <QBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>

#include "ui/factsgroup.h"
#include "ui/inverterfacttexts.h"
#include "ui/programicon.h"
#include "ui/settingeditors.h"

namespace brevanto {

namespace {

// A problem that is on stands out in its class's colour; the many that are
// off step back, so the eye finds the few that matter.
constexpr const char* kLook = R"(
QLabel[role="fact"] { color: #2b1846; font-weight: bold; }
QLabel[role="fact"][state="off"] { color: #8a7f99; font-weight: normal; }
QLabel[role="fact"][state="warning"] {
    color: #4a3000; background: #f7c948; border-radius: 2px; padding: 0 4px;
}
QLabel[role="fact"][state="fault"] {
    color: #ffffff; background: #c0392b; border-radius: 2px; padding: 0 4px;
}
QLabel#NotLive { color: #7a6a8f; font-style: italic; }
QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }
)";

constexpr int kColumnSpacing = 10;
// The screen's share the window takes at most before it scrolls.
constexpr double kMostOfTheScreen = 0.9;

}  // namespace

InverterWindow::InverterWindow(InverterKnowledge& knowledge, LinkState& link, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_knowledge(knowledge), m_link(link) {
    setObjectName(QStringLiteral("InverterWindow"));
    setWindowTitle(QStringLiteral("Inverter"));
    setWindowIcon(programIcon());
    setProperty("role", QStringLiteral("viewer"));
    setStyleSheet(QString::fromLatin1(kLook));

    m_notLive = new QLabel(
        QStringLiteral("The link is not running: this is what the unit said when last asked."),
        this);
    m_notLive->setObjectName(QStringLiteral("NotLive"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_notLive);
    layout->addWidget(makeGroups(), 1);

    m_factChanges = m_knowledge.addChangeListener([this] { refreshIfShown(); });
    m_linkChanges = m_link.addChangeListener([this] { refreshIfShown(); });
    refresh();
}

// Who the unit is and what it rates, its settings, and its warning word:
// three columns that scroll where the screen is too small for them.
QScrollArea* InverterWindow::makeGroups() {
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    m_contents = new QWidget(scroll);
    auto* columns = new QHBoxLayout(m_contents);
    // In line with the note above them.
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(kColumnSpacing);
    auto* who = new QVBoxLayout;
    auto* settings = new QVBoxLayout;
    auto* problems = new QVBoxLayout;
    m_identity = addGroup(*who, "IdentityGroup", "Unit");
    m_ratings = addGroup(*who, "RatingsGroup", "Ratings");
    m_counters = addGroup(*who, "CountersGroup", "Energy counters of the unit");
    m_battery = addGroup(*settings, "BatteryGroup", "Battery");
    m_priorities = addGroup(*settings, "PrioritiesGroup", "Priorities");
    m_flags = addGroup(*settings, "FlagsGroup", "Flags");
    m_settingsColumn = settings;
    m_problems = addGroup(*problems, "ProblemsGroup", "Warnings and faults");
    for (QVBoxLayout* column : {who, settings, problems}) {
        column->addStretch(1);
        columns->addLayout(column);
    }
    scroll->setWidget(m_contents);
    return scroll;
}

FactsGroup* InverterWindow::addGroup(QVBoxLayout& column, const char* name, const char* title) {
    auto* group = new FactsGroup(QString::fromLatin1(title), m_contents);
    group->setObjectName(QString::fromLatin1(name));
    column.addWidget(group);
    return group;
}

void InverterWindow::addEditors(InverterControl& control, Prompts& prompts,
                                ControlFront* controlPage) {
    if (m_editors != nullptr) {
        return;
    }
    m_editors = new SettingEditors(control, m_knowledge, prompts, m_contents);
    if (controlPage != nullptr) {
        m_editors->followControlPage(*controlPage);
    }
    // Above the column's stretch.
    m_settingsColumn->insertWidget(m_settingsColumn->count() - 1, m_editors);
    refresh();
}

void InverterWindow::showEvent(QShowEvent* event) {
    refresh();
    QWidget::showEvent(event);
}

void InverterWindow::refreshIfShown() {
    if (isVisible()) {
        refresh();
    }
}

// Each group compares its rows with what it shows and touches only what
// differs, so a change of one setting costs a label, not the window.
void InverterWindow::refresh() {
    const InverterFacts& facts = m_knowledge.facts();
    m_identity->showRows(identityRows(facts, m_link.inverterSerial(), m_link.protocolId()));
    m_ratings->showRows(settingRows(facts, SettingGroup::Ratings));
    m_battery->showRows(settingRows(facts, SettingGroup::Battery));
    m_priorities->showRows(settingRows(facts, SettingGroup::Priorities));
    m_flags->showRows(settingRows(facts, SettingGroup::Flags));
    m_counters->showRows(counterRows(facts.counters));
    m_problems->showRows(problemRows(facts));
    m_notLive->setVisible(m_link.phase() != LinkPhase::Running);
    growToContents();
}

// The facts come in after the window was first sized: it grows to show
// them whole where the screen has room, and scrolls beyond that.
void InverterWindow::growToContents() {
    const QScreen* display = screen();
    if (display == nullptr) {
        return;
    }
    // The groups' new rows are measured now, not once the loop lays them out.
    m_contents->ensurePolished();
    m_contents->layout()->activate();
    const QMargins margins = layout()->contentsMargins();
    QSize wanted = m_contents->sizeHint().grownBy(
        {margins.left(), margins.top(), margins.right(), margins.bottom()});
    if (!m_notLive->isHidden()) {
        wanted.rheight() += m_notLive->sizeHint().height() + layout()->spacing();
    }
    const QSize room = display->availableGeometry().size() * kMostOfTheScreen;
    if (wanted.height() > room.height()) {
        wanted.rwidth() += style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    }
    const QSize grown = size().expandedTo(wanted.boundedTo(room));
    if (grown != size()) {
        resize(grown);
    }
}

}  // namespace brevanto
