/*
 * Keeps a two-column grid of caption and value labels that matches the last rows given. m_rows
 * holds those rows and m_shown holds their labels in the same order, so index i of one belongs to
 * index i of the other. showRows updates the labels in place while the keys match position by
 * position. Otherwise it deletes every pair and builds them again.
 */
#include "ui/factsgroup.h"

#include <algorithm>

#include <QGridLayout>
#include <QLabel>
#include <QStyle>

namespace brevanto {

namespace {

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

// Plain gives an empty name, which none of the style sheet's state selectors match.
QString stateName(FactState state) {
    switch (state) {
        case FactState::Off:
            return QStringLiteral("off");
        case FactState::Warning:
            return QStringLiteral("warning");
        case FactState::Fault:
            return QStringLiteral("fault");
        case FactState::Plain:
            break;
    }
    return {};
}

}  // namespace

FactsGroup::FactsGroup(const QString& title, QWidget* parent)
    : QGroupBox(title, parent),
      m_grid(new QGridLayout(this)),
      m_notKnown(new QLabel(QString::fromLatin1(kNotKnownYet), this)) {
    m_grid->setHorizontalSpacing(10);
    m_grid->setVerticalSpacing(3);
    m_notKnown->setObjectName(QStringLiteral("NotKnown"));
    m_notKnown->setProperty("role", QStringLiteral("note"));
    // The note shares grid row 0 with the first fact row, but it shows only while there are no
    // rows, so the two never show at once.
    m_grid->addWidget(m_notKnown, 0, 0, 1, 2);
}

void FactsGroup::showRows(const std::vector<FactRow>& rows) {
    // Rows equal in key, label, value and state change nothing.
    if (rows == m_rows) {
        return;
    }
    if (sameFields(rows)) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].label != m_rows[i].label) {
                m_shown[i].label->setText(text(rows[i].label));
            }
            showValue(*m_shown[i].value, rows[i]);
        }
    } else {
        clearRows();
        makeRows(rows);
        // Whoever sizes the window to its groups asks at once.
        updateGeometry();
    }
    m_rows = rows;
    m_notKnown->setVisible(rows.empty());
}

bool FactsGroup::sameFields(const std::vector<FactRow>& rows) const {
    // This form of std::equal is false when the lengths differ, so a row added or lost rebuilds
    // the grid.
    return std::equal(rows.begin(), rows.end(), m_rows.begin(), m_rows.end(),
                      [](const FactRow& a, const FactRow& b) { return a.key == b.key; });
}

void FactsGroup::makeRows(const std::vector<FactRow>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int row = static_cast<int>(i);
        auto* label = new QLabel(text(rows[i].label), this);
        label->setProperty("role", QStringLiteral("caption"));
        auto* value = new QLabel(this);
        value->setObjectName(text("value_" + rows[i].key));
        value->setProperty("role", QStringLiteral("fact"));
        // A serial or a firmware is something people copy into a mail.
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        showValue(*value, rows[i]);
        m_grid->addWidget(label, row, 0);
        m_grid->addWidget(value, row, 1);
        m_shown.push_back({label, value});
    }
}

void FactsGroup::clearRows() {
    for (const Shown& shown : m_shown) {
        // Deleting a widget also takes it out of its layout.
        delete shown.label;
        delete shown.value;
    }
    m_shown.clear();
}

void FactsGroup::showValue(QLabel& value, const FactRow& row) {
    const QString shown = text(row.value);
    if (value.text() != shown) {
        value.setText(shown);
    }
    const QString state = stateName(row.state);
    if (value.property("state").toString() != state) {
        value.setProperty("state", state);
        // A style sheet's property selectors are not reapplied when a property changes.
        // Unpolishing and polishing applies the new state's look.
        value.style()->unpolish(&value);
        value.style()->polish(&value);
    }
}

}  // namespace brevanto
