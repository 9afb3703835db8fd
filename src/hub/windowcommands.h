// The main window's commands: the first show's connect, "Connect" and
// "Check", the Test box, "Clear>>" and the close requests. The window owns
// one, and so does the headless program, which gives the same commands at
// its start and at its end. What a command changes lives in the components;
// only the two flags of the window's life live here.
#pragma once

#include "hub/hub.h"

namespace brevanto {

enum class CloseOutcome {
    ToTray,   // the window's own close button: the program goes on in the tray
    Aborted,  // "Close Brevanto?" answered No
    Closed,   // everything is taken down and written; the window may go
};

class WindowCommands {
public:
    explicit WindowCommands(Hub& hub) : m_hub(hub) {}
    WindowCommands(const WindowCommands&) = delete;
    WindowCommands& operator=(const WindowCommands&) = delete;

    // Every show of the main window; the first one connects when AutoConnect
    // is on.
    void FormShow();
    // The headless program's start: with no button to press, it connects
    // whatever AutoConnect says and keeps trying until the inverter answers.
    void connectUnattended();
    void Connect1Click();
    // "Check".
    void Button1Click();
    void TestClick(bool checked);
    // "Clear>>": empties the event pane after asking; the file is not touched.
    void Button4Click();

    // Set by the two "Close" commands.
    void setReallyClose(bool reallyClose) { m_reallyClose = reallyClose; }
    bool ReallyClose() const { return m_reallyClose; }
    // A close request: to the tray, or the question and, on Yes, the hub's
    // ShutDown().
    CloseOutcome FormClose();

private:
    Hub& m_hub;
    bool m_reallyClose = false;
    bool m_firstShow = true;
};

}  // namespace brevanto
