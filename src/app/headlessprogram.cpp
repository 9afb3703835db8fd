/*
 * Runs the hub without windows: WindowCommands stands in for the main window, the prompts get the
 * journal, the hub's timers are bound, and the hub's creation step runs. A shutdown signal closes
 * the program, which shuts the hub down and quits the application; the destructor shuts down and
 * stops the web server once more, however the loop ended.
 */
#include "app/headlessprogram.h"

#include <QCoreApplication>

#include "app/shutdownsignals.h"
#include "ui/hubtimers.h"

namespace brevanto {

HeadlessProgram::HeadlessProgram(QCoreApplication& application, ShutdownSignals& shutdownSignals,
                                 const Clock& clock, const ProgramFolders& folders)
    : m_application(application) {
    m_hub = std::make_unique<Hub>(HubEnvironment{clock, DateTimeFormat::fromEnvironment(),
                                                 m_prompts, m_mainThread, folders.workingDirectory,
                                                 folders.settingsFile, true});
    m_commands = std::make_unique<WindowCommands>(*m_hub);
    m_prompts.setJournal(&m_hub->eventLog());
    m_timers = bindHubTimers(*m_hub);
    m_hub->FormCreate();
    QObject::connect(&shutdownSignals, &ShutdownSignals::received, &application,
                     [this] { close(); });
    if (shutdownSignals.arrived()) {
        // Queued on the application, so a signal that came before the event loop started is acted
        // on once the loop runs.
        QMetaObject::invokeMethod(
            &application, [this] { close(); }, Qt::QueuedConnection);
    }
}

// However the event loop ended, the program ends as a close answered Yes.
HeadlessProgram::~HeadlessProgram() {
    m_hub->ShutDown();
    m_hub->web().stop();
    m_timers.clear();
    // The prompts lose the journal before the hub that owns it goes.
    m_prompts.setJournal(nullptr);
}

void HeadlessProgram::start() {
    m_commands->FormShow();
}

void HeadlessProgram::close() {
    m_hub->ShutDown();
    m_application.quit();
}

}  // namespace brevanto
