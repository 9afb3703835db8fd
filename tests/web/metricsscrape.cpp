#include "metricsscrape.h"

#include <sstream>

#include "support/childprocess.h"
#include "support/tempdir.h"

namespace brevanto::testing {

std::optional<double> sampleOf(const std::string& scrape, const std::string& series) {
    std::istringstream lines(scrape);
    const std::string start = series + " ";
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(start)) {
            return std::stod(line.substr(start.size()));
        }
    }
    return std::nullopt;
}

bool hasMetric(const std::string& scrape, const std::string& name) {
    std::istringstream lines(scrape);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(name + " ") || line.starts_with(name + "{")) {
            return true;
        }
    }
    return false;
}

std::string promtoolComplaints(const std::string& scrape) {
    TempDir dir;
    writeFile(dir / "scrape.txt", scrape);
    ChildProcess check(
        {"sh", "-c", "promtool check metrics < \"$0\"", (dir / "scrape.txt").string()},
        {.outputFile = dir / "complaints.txt"});
    const std::optional<int> status = check.waitForExit();
    const std::string complaints = readFile(dir / "complaints.txt");
    return status == 0 ? complaints
                       : "exit " + std::to_string(status.value_or(-1)) + ": " + complaints;
}

}  // namespace brevanto::testing
