/*
 * Starts nginx for the benchmarks from a configuration written into its own temporary folder and
 * waits until it answers; setPage rewrites the one file it serves, and url points at it. The port
 * is chosen in start, so url means nothing before start has been called.
 */
#include "nginxpage.h"

#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <filesystem>

#include "support/freeport.h"
#include "support/waituntil.h"

namespace brevanto::bench {
namespace {

std::string configuration(const std::string& root, int port) {
    return "worker_processes auto;\n"
           "daemon off;\n"
           "pid " +
           root + "/nginx.pid;\nerror_log " + root +
           "/error.log warn;\n"
           "events { worker_connections 1024; }\n"
           "http {\n"
           "  access_log off;\n"
           "  keepalive_requests 100000000;\n"
           "  default_type text/html;\n"
           "  charset utf-8;\n"
           "  server {\n"
           "    listen 127.0.0.1:" +
           std::to_string(port) + ";\n    root " + root +
           "/www;\n"
           "    index index.html;\n"
           "  }\n"
           "}\n";
}

}  // namespace

bool NginxPage::start() {
    // Its workers may run as another user; they must reach the file.
    ::chmod(m_dir.path().c_str(), 0755);
    std::filesystem::create_directory(m_dir / "www");
    ::chmod((m_dir / "www").c_str(), 0755);
    // An index file must exist before nginx starts, or the first curl would get a 404 and, with
    // -f, count as not listening.
    setPage("");
    m_port = testing::unusedPort();
    const std::string root = m_dir.path().string();
    testing::writeFile(m_dir / "nginx.conf", configuration(root, m_port));
    m_process = std::make_unique<testing::ChildProcess>(
        std::vector<std::string>{"nginx", "-p", root, "-c", root + "/nginx.conf"},
        testing::ChildProcess::Options{.outputFile = m_dir / "nginx.out", .endSignal = SIGTERM});
    // Each try is its own curl run bounded at 2 s; -f turns an HTTP error into a nonzero exit, so
    // only a served page ends the wait.
    const bool listening = testing::waitUntil(
        [&] {
            return testing::runToExit({"curl", "-sf", "-o", "/dev/null", "--max-time", "2", url()})
                       .exitStatus == 0;
        },
        testing::pauseBriefly);
    if (!listening) {
        std::fprintf(stderr, "nginx did not start:\n%s\n",
                     testing::readFile(m_dir / "error.log").c_str());
    }
    return listening;
}

void NginxPage::setPage(const std::string& page) {
    // 0644 so workers running as another user can read the page.
    testing::writeFile(m_dir / "www" / "index.html", page);
    ::chmod((m_dir / "www" / "index.html").c_str(), 0644);
}

std::string NginxPage::url() const {
    return "http://127.0.0.1:" + std::to_string(m_port) + "/";
}

}  // namespace brevanto::bench
