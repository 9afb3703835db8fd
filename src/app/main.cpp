// Brevanto: the command line, start-up in the program's order, the event
// loop, and the end.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <QMessageBox>

#include "app/brevantoapplication.h"
#include "app/brevantoprogram.h"
#include "app/desktopfailures.h"
#include "app/nodisplayguard.h"
#include "platform/clock.h"
#include "platform/instancelock.h"
#include "runtime/commandline.h"
#include "runtime/programstart.h"
#include "runtime/shutdownsignals.h"
#include "runtime/startupfailure.h"
#include "ui/amethyststyle.h"

namespace {

using namespace brevanto;

// A second copy on a folder corrupts the first one's files: it says who
// holds the folder, in a box too, and goes.
int refuseSecondWindow(const ProgramFolders& folders, const InstanceLock& lock) {
    const int status = refuseSecondCopy(folders, lock);
    QMessageBox::warning(
        nullptr, QStringLiteral("Brevanto"),
        QString::fromStdString(refusedInstanceLine(folders.workingDirectory, lock.holder())));
    return status;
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
                    // Nobody may be there to answer a box once a signal has come.
                    ModalBoxCloser boxes;
                    ShutdownSignals shutdownSignals;
                    shutdownSignals.setArrivalHook([&boxes] { boxes.closeEveryBox(); });
                    applyAmethystStyle(application);
                    SystemClock clock;
                    const ProgramFolders folders = folderOf(line);
                    InstanceLock lock(folders.workingDirectory);
                    if (lock.outcome() == InstanceLock::Outcome::HeldByAnother) {
                        return refuseSecondWindow(folders, lock);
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
