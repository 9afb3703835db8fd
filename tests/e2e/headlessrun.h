// brevanto-headless in a folder of its own, reading the simulator at COM1
// as fast as the line allows and serving on a port of the test's, with
// whatever further settings the test adds; its journal, echoed on standard
// error, lands in output.txt.
#pragma once

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/childprocess.h"
#include "support/simprocess.h"
#include "support/simsettings.h"
#include "support/tempdir.h"

namespace brevanto::testing {

class HeadlessRun {
public:
    using Environment = std::vector<std::pair<std::string, std::string>>;

    HeadlessRun(const std::filesystem::path& folder, const SimProcess& sim, int port,
                const std::string& moreSettings = {})
        : HeadlessRun(folder, sim.linkPath().string(), port, moreSettings) {}
    // COM1 is `device`: a serial line, a tcp:// bridge, a USB unit.
    HeadlessRun(const std::filesystem::path& folder, const std::string& device, int port,
                const std::string& moreSettings, const Environment& environment = {})
        : m_folder(folder) {
        writeFile(folder / "brevanto.INI", std::string(kAutoConnectToCom1) +
                                               "[Http]\nPort=" + std::to_string(port) +
                                               "\n[Ports]\nCOM1=" + device + "\n" + moreSettings);
        std::filesystem::copy_file(BREVANTO_HEADLESS_PATH, folder / "brevanto-headless");
        m_process = std::make_unique<ChildProcess>(
            std::vector<std::string>{(folder / "brevanto-headless").string()},
            ChildProcess::Options{.workingDirectory = folder,
                                  .environment = environment,
                                  .outputFile = folder / "output.txt",
                                  .endSignal = SIGTERM});
    }
    std::string output() const { return readFile(m_folder / "output.txt"); }

private:
    std::filesystem::path m_folder;
    std::unique_ptr<ChildProcess> m_process;
};

}  // namespace brevanto::testing
