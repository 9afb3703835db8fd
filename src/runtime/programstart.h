// The start-up steps both programs share, before and after the hub is
// built: the folders the command line names, the one-program-per-folder
// check, the page's address for a copy turned away; and the whole run of
// the program on a board without a screen, which `brevanto --headless` and
// `brevanto-headless` both are.
#pragma once

#include <string>

#include "hub/hub.h"
#include "platform/instancelock.h"
#include "runtime/commandline.h"
#include "store/programfolders.h"

namespace brevanto {

inline constexpr int kSecondCopyStatus = 1;

// The folders as found, or as the command line names them; a data folder
// named there is made when it is missing. The application object must exist.
// `settingsName` as for startFolders.
ProgramFolders folderOf(const CommandLine& line, const std::string& settingsName = {});

// Where the program serves its pages, for a second copy turned away.
void tellPageAddress(Hub& hub, InstanceLock& lock);

// Says on standard error who holds the folder; returns kSecondCopyStatus.
int refuseSecondCopy(const ProgramFolders& folders, const InstanceLock& lock);

// The headless program from its application to its end; its exit status.
int runHeadless(int& argc, char** argv, const CommandLine& line,
                const std::string& settingsName = {});

}  // namespace brevanto
