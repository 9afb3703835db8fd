// nginx serving one page as a static file on a free loopback port, set up
// as one would for static files (all cores, no access log, connections kept
// open): the yardstick the web server is held against.
#pragma once

#include <memory>
#include <string>

#include "support/childprocess.h"
#include "support/tempdir.h"

namespace brevanto::bench {

class NginxPage {
public:
    // Starts nginx; false, with its error log on standard error, when it
    // does not listen.
    bool start();
    // The bytes served at "/" from the next request on.
    void setPage(const std::string& page);
    std::string url() const;

private:
    testing::TempDir m_dir;
    int m_port = 0;
    // SIGTERM when it goes: nginx's master takes its workers down with it.
    std::unique_ptr<testing::ChildProcess> m_process;
};

}  // namespace brevanto::bench
