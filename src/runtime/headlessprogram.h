// The program on a board without a screen (`brevanto --headless`): the hub
// with its timers on Qt's core event loop, no window and no tray. Message
// boxes become journal lines and lines on standard error; the web page and
// MQTT are its interface. A signal ends it as "Close" answered Yes does,
// with every file written.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "hub/hub.h"
#include "hub/windowcommands.h"
#include "platform/clock.h"
#include "platform/journalprompts.h"
#include "platform/queuedinvoker.h"
#include "platform/standarderrorjournal.h"
#include "runtime/eventloopdrain.h"
#include "runtime/servicenotifier.h"
#include "runtime/timerbinding.h"
#include "store/programfolders.h"

class QCoreApplication;

namespace brevanto {

class ShutdownSignals;

class HeadlessProgram {
public:
    HeadlessProgram(QCoreApplication& application, ShutdownSignals& shutdownSignals,
                    const Clock& clock, const ProgramFolders& folders);
    ~HeadlessProgram();
    HeadlessProgram(const HeadlessProgram&) = delete;
    HeadlessProgram& operator=(const HeadlessProgram&) = delete;

    // Connects, whatever AutoConnect says, and keeps the link up: nobody is
    // there to press Connect.
    void start();
    Hub& hub() { return *m_hub; }

private:
    void close();
    void sayIgnoredSwitches();

    QCoreApplication& m_application;
    std::filesystem::path m_settingsFile;
    QueuedInvoker m_mainThread;
    EventLoopDrain m_drain{m_mainThread};
    JournalPrompts m_prompts;
    ServiceNotifier m_service;
    // Outlives the hub, whose journal echoes every line here.
    StandardErrorJournal m_standardError;
    std::unique_ptr<Hub> m_hub;
    std::unique_ptr<WindowCommands> m_commands;
    std::vector<std::unique_ptr<TimerBinding>> m_timers;
};

}  // namespace brevanto
