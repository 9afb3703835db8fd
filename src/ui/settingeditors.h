// The Inverter window's editors of the unit's settings: each setting the
// control may change, with the unit's value shown in its editor and a "Set"
// button that asks first, naming the value now and the one asked. Shown
// only while control is on. Below them, the last outcome and, when a
// priority code is held back, the button that confirms the numbering.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QGroupBox>

#include "acquisition/inverterknowledge.h"
#include "control/invertercontrol.h"
#include "platform/listeners.h"
#include "platform/prompts.h"
#include "web/controlfront.h"

class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QPushButton;

namespace brevanto {

class SettingEditors : public QGroupBox {
    Q_OBJECT

public:
    // All three outlive the editors.
    SettingEditors(InverterControl& control, const InverterKnowledge& knowledge, Prompts& prompts,
                   QWidget* parent = nullptr);

    // The unit's values into the editors, their choices from what it offers.
    void refresh();
    // Names the web's control page and its certificate's fingerprint while
    // it is served over HTTPS, so the owner can check what the browser shows.
    void followControlPage(ControlFront& front);

private:
    struct Editor {
        Setter setter;
        QComboBox* choice = nullptr;  // priorities, currents, a flag's state
        QDoubleSpinBox* volts = nullptr;
        QComboBox* flag = nullptr;  // which flag
    };

    void addChoiceRow(Setter setter, const char* name, const char* label);
    void addVoltsRow(Setter setter, const char* name, const char* label);
    void addFlagRow();
    void addSetButton(Editor editor, const char* name, int row);
    void fillChoices(const Editor& editor);
    void fillVolts(const Editor& editor);
    std::optional<SettingChange> asked(const Editor& editor) const;
    void set(const Editor& editor);
    void showOutcome(const ControlRecord& record);
    void showHolds();

    // What the editors were last filled from.
    struct Filled {
        std::vector<InverterSetting> ratings;
        std::vector<InverterSetting> flags;
        std::vector<int> chargingCurrents;
        std::vector<int> utilityChargingCurrents;
        bool operator==(const Filled&) const = default;
    };

    InverterControl& m_control;
    const InverterKnowledge& m_knowledge;
    Prompts& m_prompts;
    QGridLayout* m_grid;
    std::vector<Editor> m_editors;
    QLabel* m_outcome;
    QLabel* m_holds;
    QPushButton* m_confirmNumbering;
    QLabel* m_controlPage;
    std::optional<Filled> m_filled;
    Subscription m_records;
    Subscription m_stateChanges;
    Subscription m_factChanges;
    Subscription m_addressChanges;
};

}  // namespace brevanto
