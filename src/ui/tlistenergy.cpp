/*
 * Builds the energy log window on the shared log viewer, then keeps two extra displays current
 * once followUnitCounters is called. One is the unit's own counters, fed by the knowledge's change
 * listener. The other is the program's computed solar energies, fed by the main display's texts
 * listener. Both registrations are kept as members, and each handler also runs once at once, so
 * the labels are filled before the first change arrives.
 */
#include "ui/tlistenergy.h"

#include <optional>

#include "ui/inverterfacttexts.h"
#include "ui_tlistenergy.h"

namespace brevanto {
namespace {

constexpr int kColumnWidth = 80;
// The panels' order of the computed values: SolarEnergy, ..., TotalSolar.
constexpr int kSolarEnergyPanel = 0;
constexpr int kTotalSolarPanel = 4;

QString counterText(std::optional<double> wattHours) {
    // A counter the unit did not report shows as a dash rather than as zero, so a missing value is
    // not read as no energy.
    return wattHours ? QString::fromStdString(kilowattHours(*wattHours)) : QStringLiteral("\u2014");
}

}  // namespace

TListEnergy::TListEnergy(LogTable& table, QWidget* parent)
    : LogViewerWindow(table, parent), m_ui(std::make_unique<Ui::TListEnergy>()) {
    m_ui->setupUi(this);
    showTable({m_ui->NameGrid, m_ui->NameRow, m_ui->Grid, m_ui->Label1}, kColumnWidth);
}

TListEnergy::~TListEnergy() = default;

void TListEnergy::followUnitCounters(InverterKnowledge& knowledge, MainDisplay& display) {
    // The handler captures `knowledge` by reference and reads the counters anew on each change,
    // which is why it must outlive the window.
    m_counterChanges = knowledge.addChangeListener(
        [this, &knowledge] { showUnitCounters(knowledge.facts().counters); });
    m_ownChanges =
        display.textsListeners().add([this](const DisplayTexts& texts) { showOwnEnergies(texts); });
    showUnitCounters(knowledge.facts().counters);
    showOwnEnergies(display.texts());
}

// Units that do not answer the counters never show the group.
void TListEnergy::showUnitCounters(const InverterCounters& counters) {
    // The group is hidden whenever counters.any() is false, but the labels below are still set.
    m_ui->UnitCounters->setVisible(counters.any());
    m_ui->UnitPvToday->setText(counterText(counters.pvToday));
    m_ui->UnitPvTotal->setText(counterText(counters.pvTotal));
    m_ui->UnitLoadToday->setText(counterText(counters.loadToday));
    m_ui->UnitLoadTotal->setText(counterText(counters.loadTotal));
}

void TListEnergy::showOwnEnergies(const DisplayTexts& texts) {
    // The texts are the strings the main window already formatted, picked by panel position, so
    // these read exactly as that window shows them.
    m_ui->OwnPvToday->setText(QString::fromStdString(texts.computed[kSolarEnergyPanel]));
    m_ui->OwnPvTotal->setText(QString::fromStdString(texts.computed[kTotalSolarPanel]));
}

}  // namespace brevanto
