#include "ui/opaquepanels.h"

#include <QEvent>
#include <QLabel>

namespace brevanto {

void OpaquePanels::add(QLabel& panel) {
    panel.setAttribute(Qt::WA_OpaquePaintEvent);
    panel.installEventFilter(this);
}

// A panel is polished before it is first shown, and again before a new
// style sheet's change is told: either way, it is opaque again before it is
// painted.
bool OpaquePanels::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show || event->type() == QEvent::StyleChange) {
        static_cast<QWidget*>(watched)->setAttribute(Qt::WA_OpaquePaintEvent);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace brevanto
