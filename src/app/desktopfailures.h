// What the window program adds to the core's start-up reports: a fault is
// also shown in a message box, and once a signal has come to end the
// program, every message box is closed as if OK was pressed, since nobody
// may be there to answer it.
#pragma once

#include <string>

#include <QTimer>

namespace brevanto {

// Standard error, and a message box when a widget application exists.
void reportStartupFailure(const std::string& what);

class ModalBoxCloser {
public:
    ModalBoxCloser();
    ModalBoxCloser(const ModalBoxCloser&) = delete;
    ModalBoxCloser& operator=(const ModalBoxCloser&) = delete;

    // Closes the box up now, and every one that comes after.
    void closeEveryBox();

private:
    static void closeBox();

    QTimer m_timer;
};

}  // namespace brevanto
