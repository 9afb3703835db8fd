// Brevanto: the command line, start-up in the program's order, the event
// loop, and the end.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QMessageBox>

#include "app/brevantoapplication.h"
#include "app/brevantoprogram.h"
#include "app/commandline.h"
#include "app/headlessapplication.h"
#include "app/headlessprogram.h"
#include "app/nodisplayguard.h"
#include "app/shutdownsignals.h"
#include "app/startfolders.h"
#include "app/startupfailure.h"
#include "platform/clock.h"
#include "platform/instancelock.h"
#include "ui/amethyststyle.h"

namespace {

using namespace brevanto;

constexpr int kSecondCopyStatus = 1;

// The folders as found, or as the command line names them; a data folder
// named there is made when it is missing.
ProgramFolders folderOf(const CommandLine& line) {
    const ProgramFolders folders = chosenFolders(line, startFolders());
    if (!line.dataDir.empty()) {
        std::filesystem::create_directories(folders.workingDirectory);
    }
    return folders;
}

// Where this program serves its pages, for a second copy turned away.
void tellPageAddress(Hub& hub, InstanceLock& lock) {
    const WebServer* server = hub.web().server();
    if (server != nullptr && server->boundPort() != 0) {
        lock.setPageAddress("http://localhost:" + std::to_string(server->boundPort()) + "/");
    }
}

// A second copy on a folder corrupts the first one's files: it says who
// holds the folder, in a box too when it has a window, and goes.
int refuseSecondCopy(const ProgramFolders& folders, const InstanceLock& lock, bool window) {
    const std::string line = refusedInstanceLine(folders.workingDirectory, lock.holder());
    std::fprintf(stderr, "brevanto: %s\n", line.c_str());
    if (window) {
        QMessageBox::warning(nullptr, QStringLiteral("Brevanto"), QString::fromStdString(line));
    }
    return kSecondCopyStatus;
}

int runDesktop(int& argc, char** argv, const CommandLine& line) {
    // Twice guarded: a fault once the application exists can also be shown
    // in a message box, one while it is made only on standard error.
    return runReportingStartupFailure(
        [&] {
            auto noDisplay = std::make_unique<NoDisplayGuard>();
            BrevantoApplication application(argc, argv);
            noDisplay.reset();
            return runReportingStartupFailure(
                [&] {
                    // From here on a signal waits in a pipe until the event
                    // loop closes the program with it, so even one during
                    // start-up loses nothing.
                    ShutdownSignals shutdownSignals;
                    applyAmethystStyle(application);
                    SystemClock clock;
                    const ProgramFolders folders = folderOf(line);
                    InstanceLock lock(folders.workingDirectory);
                    if (lock.outcome() == InstanceLock::Outcome::HeldByAnother) {
                        return refuseSecondCopy(folders, lock, true);
                    }
                    BrevantoProgram program(application, shutdownSignals, clock, folders);
                    program.hub().link().setShowAllErrors(line.allErrors);
                    tellPageAddress(program.hub(), lock);
                    program.show();
                    return BrevantoApplication::exec();
                },
                reportStartupFailure);
        },
        reportStartupFailure);
}

int runHeadless(int& argc, char** argv, const CommandLine& line) {
    return runReportingStartupFailure(
        [&] {
            HeadlessApplication application(argc, argv);
            ShutdownSignals shutdownSignals;
            SystemClock clock;
            const ProgramFolders folders = folderOf(line);
            InstanceLock lock(folders.workingDirectory);
            if (lock.outcome() == InstanceLock::Outcome::HeldByAnother) {
                return refuseSecondCopy(folders, lock, false);
            }
            HeadlessProgram program(application, shutdownSignals, clock, folders);
            program.hub().link().setShowAllErrors(line.allErrors);
            tellPageAddress(program.hub(), lock);
            program.start();
            return HeadlessApplication::exec();
        },
        reportStartupFailure);
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine line = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.run) {
        case CommandLine::Run::Help:
            std::fputs(usageText().c_str(), stdout);
            return 0;
        case CommandLine::Run::Version:
            std::fputs(versionText().c_str(), stdout);
            return 0;
        case CommandLine::Run::Refused:
            std::fputs(refusalText(line).c_str(), stderr);
            return 2;
        case CommandLine::Run::Headless:
            return runHeadless(argc, argv, line);
        case CommandLine::Run::Desktop:
            break;
    }
    return runDesktop(argc, argv, line);
}
