// brevanto-sim on a pseudo-terminal with its standard error captured, for
// tests that read what it leaves there when it ends (SimProcess lets the
// simulator's errors through to the test's own).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/childprocess.h"
#include "support/tempdir.h"

namespace brevanto::testing {

class SimWithErrors {
public:
    struct Ending {
        int exitStatus = -1;  // or 128 + the signal that ended it
        std::string errors;   // all it wrote to standard error
    };

    // Unpaced, with these arguments after the link's; returns once the
    // simulator has said it is ready, throws if it never does.
    explicit SimWithErrors(const std::vector<std::string>& extraArguments = {});

    const std::filesystem::path& linkPath() const { return m_linkPath; }
    // Sends one console line and returns the answer line.
    std::string command(std::string_view line);
    void closeInput() { m_child->closeInput(); }
    void sendSignal(int signal) { m_child->sendSignal(signal); }
    // Waits for the simulator to end (throws if it does not in time).
    Ending waitForEnd();

private:
    std::string readLine(const std::string& awaited);

    TempDir m_dir;
    std::filesystem::path m_linkPath;
    std::unique_ptr<ChildProcess> m_child;
    std::string m_pendingOutput;
};

}  // namespace brevanto::testing
