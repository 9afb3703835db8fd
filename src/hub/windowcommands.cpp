/*
 * Turns the main window's events into calls on the hub's components, keeping two flags that decide
 * when to connect and how a close ends.
 */
#include "hub/windowcommands.h"

namespace brevanto {

void WindowCommands::FormShow() {
    // Only the first show connects automatically; connectUnattended clears the flag so a later
    // show does not connect a second time.
    if (m_hub.settings().AppSettings().autoConnect && m_firstShow) {
        MainDisplay& display = m_hub.display();
        m_hub.connection().ConnectInverter([&display] { display.UpdateDisplay(); });
        m_firstShow = false;
    }
}

void WindowCommands::connectUnattended() {
    m_firstShow = false;
    m_hub.connection().connectAndKeepTrying();
}

void WindowCommands::Connect1Click() {
    m_hub.connection().ConnectInverter();
}

void WindowCommands::Button1Click() {
    m_hub.connection().Button1Click();
}

void WindowCommands::TestClick(bool checked) {
    m_hub.linkState().setTestChecked(checked);
    m_hub.connection().TestClick();
}

void WindowCommands::Button4Click() {
    if (m_hub.services().prompts.ask("Event log will be deleted. Are you sure?") !=
        PromptAnswer::No) {
        m_hub.eventList().clear();
    }
}

CloseOutcome WindowCommands::FormClose() {
    // Unless a real close was asked for, the window only goes to the tray; a No resets the flag,
    // so the next close goes to the tray again.
    if (!m_reallyClose) {
        return CloseOutcome::ToTray;
    }
    if (m_hub.services().prompts.ask("Close Brevanto?") == PromptAnswer::No) {
        m_reallyClose = false;
        m_hub.eventLog().WriteEvent("Closing program aborted.");
        return CloseOutcome::Aborted;
    }
    m_hub.ShutDown();
    return CloseOutcome::Closed;
}

}  // namespace brevanto
