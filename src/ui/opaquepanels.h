// Value panels that paint every pixel of their rectangle (a plain
// background and a square border) keep Qt::WA_OpaquePaintEvent. The style
// sheet takes it away from any label with a padding or a border each time
// it polishes one, to be safe; without it, a changed value repaints the
// group box and the window behind its panel too.
#pragma once

#include <QObject>

class QLabel;

namespace brevanto {

class OpaquePanels : public QObject {
    Q_OBJECT

public:
    explicit OpaquePanels(QObject* parent = nullptr) : QObject(parent) {}

    // Only for a panel whose style has no rounded corners and no
    // see-through background.
    void add(QLabel& panel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace brevanto
