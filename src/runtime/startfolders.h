// The folders this run of the program uses: see programFolders. Asks Qt for
// the user's data folder, so the application object must exist.
#pragma once

#include <string>

#include "store/programfolders.h"

namespace brevanto {

// `settingsName` names the settings file beside the program when it is not
// to be named after the program: brevanto-headless shares brevanto.INI.
ProgramFolders startFolders(const std::string& settingsName = {});

// The journal's first line of a run: the version, the settings file in use
// and the folder Log/ is under, so that a log read later says where to look.
std::string startedLine(const ProgramFolders& folders);

}  // namespace brevanto
