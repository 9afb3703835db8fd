// One group of the Inverter window: a label and a value a row, or "Not
// known yet" while there are none. A change of values touches only the
// labels whose text changed; the rows are made anew only when the unit
// gives other fields, which is rare.
#pragma once

#include <vector>

#include <QGroupBox>

#include "ui/inverterfacttexts.h"

class QGridLayout;
class QLabel;

namespace brevanto {

class FactsGroup : public QGroupBox {
    Q_OBJECT

public:
    explicit FactsGroup(const QString& title, QWidget* parent = nullptr);

    void showRows(const std::vector<FactRow>& rows);

private:
    struct Shown {
        QLabel* label;
        QLabel* value;
    };

    bool sameFields(const std::vector<FactRow>& rows) const;
    void makeRows(const std::vector<FactRow>& rows);
    void clearRows();
    static void showValue(QLabel& value, const FactRow& row);

    QGridLayout* m_grid;
    QLabel* m_notKnown;
    std::vector<FactRow> m_rows;
    std::vector<Shown> m_shown;
};

}  // namespace brevanto
