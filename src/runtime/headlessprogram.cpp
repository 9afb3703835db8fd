/*
 * Builds the hub for an unattended run, echoes its journal to standard error, binds its timers and
 * tells systemd it is ready. start then connects. A shutdown signal, or the end of the event loop,
 * shuts the hub down. The signal is connected before arrived() is checked, so a signal that came
 * during construction is not lost.
 */
#include "runtime/headlessprogram.h"

#include <QCoreApplication>

#include "runtime/hubtimers.h"
#include "runtime/shutdownsignals.h"
#include "runtime/startfolders.h"
#include "store/filebytes.h"
#include "store/inidocument.h"
#include "store/settingsfile.h"

namespace brevanto {

HeadlessProgram::HeadlessProgram(QCoreApplication& application, ShutdownSignals& shutdownSignals,
                                 const Clock& clock, const ProgramFolders& folders)
    : m_application(application), m_settingsFile(folders.settingsFile) {
    m_hub = std::make_unique<Hub>(HubEnvironment{.clock = clock,
                                                 .format = DateTimeFormat::fromEnvironment(),
                                                 .prompts = m_prompts,
                                                 .invoker = m_mainThread,
                                                 .workingDirectory = folders.workingDirectory,
                                                 .settingsPath = folders.settingsFile,
                                                 .serveWeb = true,
                                                 .unattended = true});
    m_commands = std::make_unique<WindowCommands>(*m_hub);
    m_hub->eventLog().setEcho(
        [this](EventLevel level, std::string_view line) { m_standardError.write(level, line); });
    // Prompts write to the hub's journal, which exists only once the hub does. The destructor
    // unsets it because the prompts outlive the hub.
    m_prompts.setJournal(&m_hub->eventLog());
    m_timers = bindHubTimers(*m_hub);
    m_hub->FormCreate();
    m_hub->eventLog().WriteEvent(startedLine(folders));
    // The settings are applied and the server listens.
    m_service.ready("Started with the settings " + folders.settingsFile.string());
    QObject::connect(&shutdownSignals, &ShutdownSignals::received, &application,
                     [this] { close(); });
    // A signal that came before the connection above gets a queued close, which runs only once the
    // event loop is running.
    if (shutdownSignals.arrived()) {
        QMetaObject::invokeMethod(
            &application, [this] { close(); }, Qt::QueuedConnection);
    }
}

// However the event loop ended, the program ends as a close answered Yes.
HeadlessProgram::~HeadlessProgram() {
    m_hub->ShutDown();
    m_hub->web().stop();
    // Cleared before the hub goes, as bindHubTimers requires the hub to outlive the bindings.
    m_timers.clear();
    m_prompts.setJournal(nullptr);
}

void HeadlessProgram::start() {
    sayIgnoredSwitches();
    m_commands->connectUnattended();
}

// Said once, and only for a switch the file turns off: a board without a
// screen has no button for either.
void HeadlessProgram::sayIgnoredSwitches() {
    const FileBytes file = readSmallFile(m_settingsFile, SettingsFile::kMaxBytes);
    const IniDocument ini(file.bytes);
    const TDati& settings = m_hub->settings().AppSettings();
    const std::pair<const char*, bool> switches[] = {{"AutoConnect", settings.autoConnect},
                                                     {"AutoReConnect", settings.autoReConnect}};
    for (const auto& [key, on] : switches) {
        // Warns only when the setting is off and the file itself holds the key under Main; a key
        // absent from the file gives no warning.
        if (!on && ini.value("Main", key)) {
            m_hub->eventLog().WriteEvent(EventLevel::Warning,
                                         std::string("Headless mode connects at start and ") +
                                             "reconnects after every loss: " + key + "=0 in " +
                                             m_settingsFile.filename().string() + " is ignored.");
        }
    }
}

void HeadlessProgram::close() {
    // systemd hears of the stop before the hub's shutdown work, and quit then ends exec() in
    // runHeadless.
    m_service.stopping();
    m_hub->ShutDown();
    m_application.quit();
}

}  // namespace brevanto
