// The built program as it runs at home: copied into a folder of its own,
// connected to the paced simulator at one reading a second, its web server
// on a free loopback port, and today's journal prefilled when asked. The
// window program runs on the offscreen platform.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/childprocess.h"
#include "support/simprocess.h"
#include "support/tempdir.h"

namespace brevanto::bench {

class LiveProgram {
public:
    struct Options {
        std::filesystem::path program;
        // Lines of today's event file before the start; 0 starts the day.
        long journalLines = 0;
    };

    explicit LiveProgram(const Options& options);

    // True once it reads (today's first row is in its file) and serves its
    // page; otherwise false, with what the program said on standard error.
    bool waitUntilLive();

    pid_t pid() const { return m_process->pid(); }
    int port() const { return m_port; }
    std::string url(const std::string& path = "/") const;
    const std::filesystem::path& folder() const { return m_folder.path(); }

    // Ends it as a service manager does, with SIGTERM, so its files are
    // written; its exit status, or 137 when it did not end in time and was
    // killed.
    int stop();

private:
    testing::TempDir m_folder;
    testing::SimProcess m_sim{{.pacing = true}};
    int m_port = 0;
    // Ended with SIGTERM, then killed, if it still runs when this goes.
    std::unique_ptr<testing::ChildProcess> m_process;
};

}  // namespace brevanto::bench
