#include "ui/portcombobox.h"

#include <QAbstractItemView>
#include <QStyledItemDelegate>

namespace brevanto {
namespace {

// The open list's rows read as the items' tips ("COM30 is the inverter's
// USB port hid:0665:5161 (present: /dev/hidraw1)"); the closed box keeps
// the bare name, which is what is stored.
class PortItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString tip = index.data(Qt::ToolTipRole).toString();
        if (!tip.isEmpty()) {
            option->text = tip;
        }
    }
};

}  // namespace

PortComboBox::PortComboBox(QWidget* parent) : QComboBox(parent) {
    setItemDelegate(new PortItemDelegate(this));
}

void PortComboBox::setToolTipSource(std::function<QString(int index)> source) {
    m_toolTip = std::move(source);
    refreshToolTips();
}

void PortComboBox::refreshToolTips() {
    if (!m_toolTip) {
        return;
    }
    for (int index = 0; index < count(); ++index) {
        setItemData(index, m_toolTip(index), Qt::ToolTipRole);
    }
    setToolTip(currentIndex() >= 0 ? m_toolTip(currentIndex()) : QString());
}

// The list opens as wide as its longest row, however narrow the box.
void PortComboBox::showPopup() {
    refreshToolTips();
    view()->setMinimumWidth(view()->sizeHintForColumn(0) + 2 * view()->frameWidth());
    QComboBox::showPopup();
}

}  // namespace brevanto
