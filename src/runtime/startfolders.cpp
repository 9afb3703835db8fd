/*
 * Gathers this run's folders from the settings file's place, the current directory and Qt's
 * writable application-data folder, and words the journal's opening line from them.
 */
#include "runtime/startfolders.h"

#include <QStandardPaths>

#include "hub/programidentity.h"
#include "store/settingspath.h"

namespace brevanto {

ProgramFolders startFolders(const std::string& settingsName) {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // An empty name keeps settingsPath() as it is; a given name replaces only the file name, so
    // the file stays in the same folder.
    const std::filesystem::path besideProgram =
        settingsName.empty() ? settingsPath() : settingsPath().parent_path() / settingsName;
    return programFolders(besideProgram, std::filesystem::current_path(),
                          std::filesystem::path(data.toStdString()));
}

std::string startedLine(const ProgramFolders& folders) {
    return std::string("Brevanto ") + kProgramVersion + " started with the settings " +
           folders.settingsFile.string() + "; Log/ is under " + folders.workingDirectory.string() +
           ".";
}

}  // namespace brevanto
