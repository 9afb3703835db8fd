// The month's energy log as it was read at start-up: a row for each day's
// end and each run's end, with the day's energies and the two totals.
// "View" > "Energy" shows it. Below it, on units that answer them, the
// unit's own energy counters beside what Brevanto counted itself.
#pragma once

#include <memory>

#include "acquisition/inverterknowledge.h"
#include "hub/maindisplay.h"
#include "platform/listeners.h"
#include "ui/logviewerwindow.h"

namespace Ui {
class TListEnergy;
}

namespace brevanto {

class TListEnergy : public LogViewerWindow {
    Q_OBJECT

public:
    // `table` must outlive the window.
    explicit TListEnergy(LogTable& table, QWidget* parent = nullptr);
    ~TListEnergy() override;

    // Shows the unit's counters from now on, with the program's own day's
    // and total solar energy as the main window shows them. Both outlive
    // the window.
    void followUnitCounters(InverterKnowledge& knowledge, MainDisplay& display);

private:
    void showUnitCounters(const InverterCounters& counters);
    void showOwnEnergies(const DisplayTexts& texts);

    std::unique_ptr<Ui::TListEnergy> m_ui;
    Subscription m_counterChanges;
    Subscription m_ownChanges;
};

}  // namespace brevanto
