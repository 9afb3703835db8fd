/*
 * Reports start-up failures on standard error and, in a widget application, in a critical message
 * box. ModalBoxCloser closes the active modal box at once and then keeps closing one every 50 ms
 * on a repeating timer.
 */
#include "app/desktopfailures.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include "runtime/startupfailure.h"

namespace brevanto {

namespace {

constexpr int kBoxCloseIntervalMs = 50;

}  // namespace

void reportStartupFailure(const std::string& what) {
    reportStartupFailureOnStandardError(what);
    // The cast gives null when the application is only a QCoreApplication or none exists, and then
    // no box is shown.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        QMessageBox::critical(nullptr, QStringLiteral("Brevanto"),
                              QString::fromStdString(startupFailureText(what)));
    }
}

ModalBoxCloser::ModalBoxCloser() {
    QObject::connect(&m_timer, &QTimer::timeout, [] { closeBox(); });
}

void ModalBoxCloser::closeEveryBox() {
    // A second call leaves the running timer alone, so the interval does not restart.
    if (!m_timer.isActive()) {
        m_timer.start(kBoxCloseIntervalMs);
    }
    closeBox();
}

void ModalBoxCloser::closeBox() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return;
    }
    if (QWidget* box = QApplication::activeModalWidget()) {
        box->close();
    }
}

}  // namespace brevanto
