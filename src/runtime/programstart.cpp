/*
 * Resolves the folders from the command line, guards the working folder with an instance lock, and
 * runs the headless program to its end. A start-up failure is reported on standard error.
 */
#include "runtime/programstart.h"

#include <cstdio>
#include <filesystem>

#include "platform/clock.h"
#include "runtime/headlessapplication.h"
#include "runtime/headlessprogram.h"
#include "runtime/shutdownsignals.h"
#include "runtime/startfolders.h"
#include "runtime/startupfailure.h"

namespace brevanto {

ProgramFolders folderOf(const CommandLine& line, const std::string& settingsName) {
    const ProgramFolders folders = chosenFolders(line, startFolders(settingsName));
    if (!line.dataDir.empty()) {
        // Only a folder named on the command line is made; a folder the program finds by itself is
        // used as found.
        std::filesystem::create_directories(folders.workingDirectory);
    }
    return folders;
}

void tellPageAddress(Hub& hub, InstanceLock& lock) {
    const WebServer* server = hub.web().server();
    // Port 0 means the server bound none, and then nothing is told to a second copy.
    if (server != nullptr && server->boundPort() != 0) {
        lock.setPageAddress("http://localhost:" + std::to_string(server->boundPort()) + "/");
    }
}

int refuseSecondCopy(const ProgramFolders& folders, const InstanceLock& lock) {
    const std::string line = refusedInstanceLine(folders.workingDirectory, lock.holder());
    std::fprintf(stderr, "brevanto: %s\n", line.c_str());
    return kSecondCopyStatus;
}

int runHeadless(int& argc, char** argv, const CommandLine& line, const std::string& settingsName) {
    return runReportingStartupFailure(
        [&] {
            // The order matters. The application exists before the folders are found. The signal
            // handlers are set before the hub is built, so an early signal is kept. The lock is
            // taken before the program, so a second copy writes no file.
            HeadlessApplication application(argc, argv);
            ShutdownSignals shutdownSignals;
            SystemClock clock;
            const ProgramFolders folders = folderOf(line, settingsName);
            // A second copy on a folder would overwrite the first one's files.
            InstanceLock lock(folders.workingDirectory);
            if (lock.outcome() == InstanceLock::Outcome::HeldByAnother) {
                return refuseSecondCopy(folders, lock);
            }
            HeadlessProgram program(application, shutdownSignals, clock, folders);
            program.hub().link().setShowAllErrors(line.allErrors);
            tellPageAddress(program.hub(), lock);
            program.start();
            return HeadlessApplication::exec();
        },
        reportStartupFailureOnStandardError);
}

}  // namespace brevanto
