#include "processcpu.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace brevanto::bench {
namespace {

// Fields 14 and 15 of a stat line are utime and stime; the command name in
// field 2 may hold blanks, so the count starts after its closing bracket.
double cpuSecondsOfStat(const std::string& statPath) {
    std::ifstream stat(statPath);
    const std::string text((std::istreambuf_iterator<char>(stat)),
                           std::istreambuf_iterator<char>());
    const auto nameEnd = text.rfind(')');
    if (nameEnd == std::string::npos) {
        return 0;
    }
    std::istringstream fields(text.substr(nameEnd + 2));
    std::string field;
    unsigned long long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i >= 14) {
            ticks += std::stoull(field);
        }
    }
    return static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

}  // namespace

double processCpuSeconds(pid_t pid) {
    return cpuSecondsOfStat("/proc/" + std::to_string(pid) + "/stat");
}

double threadCpuSeconds(pid_t pid, pid_t thread) {
    return cpuSecondsOfStat("/proc/" + std::to_string(pid) + "/task/" + std::to_string(thread) +
                            "/stat");
}

long statusKb(pid_t pid, const std::string& key) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(key + ":")) {
            return std::stol(line.substr(key.size() + 1));
        }
    }
    return -1;
}

}  // namespace brevanto::bench
