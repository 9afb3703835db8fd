// Kill trials: the built program, headless and connected to the simulator,
// ended with SIGKILL at random moments: while it runs, across midnight under
// libfaketime, with its clock stepped back across midnight (NTP correcting a
// clock that ran ahead), and while a timer form's settings are being saved. After each
// kill every file under Log/ and the INI file must be whole (its old or its
// new content), no line written before may be missing, and the next start
// must carry on the same day's files. Prints the trials survived and, from
// the day's solar energy before the kill and after the next start, how many
// seconds of the day's data each kill cost.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/childprocess.h"
#include "support/freeport.h"
#include "support/simprocess.h"
#include "support/steppedclock.h"
#include "support/tempdir.h"
#include "support/waituntil.h"

namespace {

namespace fs = std::filesystem;
using namespace brevanto::testing;
using namespace std::chrono_literals;

// How many trials, and how long a running trial may last before its kill:
// past a minute, the checkpoints have come at least once.
int gTrials = 100;
int gLongestMs = 75000;

using Files = std::map<fs::path, std::string>;

// Every file under Log/ and the INI file, by their path under the folder.
Files filesIn(const fs::path& folder) {
    Files files;
    if (fs::exists(folder / "brevanto.INI")) {
        files["brevanto.INI"] = readFile(folder / "brevanto.INI");
    }
    if (fs::exists(folder / "Log")) {
        for (const auto& entry : fs::recursive_directory_iterator(folder / "Log")) {
            if (entry.is_regular_file()) {
                files[fs::relative(entry.path(), folder)] = readFile(entry.path());
            }
        }
    }
    return files;
}

bool startsWith(const std::string& name, const char* prefix) {
    return name.rfind(prefix, 0) == 0;
}

// Rows are appended as they are taken, so a kill may tear the last one;
// every other file is replaced whole.
bool appendedRows(const fs::path& path) {
    const std::string name = path.filename().string();
    return startsWith(name, "BasicLog_") || startsWith(name, "ComputedLog_");
}

std::vector<std::string> wholeLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         from = end + 1, end = text.find('\n', from)) {
        lines.push_back(text.substr(from, end + 1 - from));
    }
    return lines;
}

// What is wrong with the files after a kill; empty when nothing is.
std::string damage(const Files& before, const Files& after) {
    for (const auto& [path, text] : after) {
        if (!appendedRows(path) && !text.empty() && text.back() != '\n') {
            return path.string() + " is torn";
        }
    }
    for (const auto& [path, old] : before) {
        const auto now = after.find(path);
        if (now == after.end()) {
            return path.string() + " is gone";
        }
        const std::string name = path.filename().string();
        if (name == "brevanto.INI" || name == "EnergyTotalSolar.csv") {
            continue;  // replaced whole, and checked above
        }
        std::vector<std::string> kept = wholeLines(old);
        // Today's line of the month's file is updated in place.
        if (startsWith(name, "EnergyLog_") && !kept.empty()) {
            kept.pop_back();
        }
        const std::vector<std::string> lines = wholeLines(now->second);
        if (lines.size() < kept.size() || !std::equal(kept.begin(), kept.end(), lines.begin())) {
            return path.string() + " lost lines written before";
        }
    }
    return {};
}

struct Metrics {
    double cycles = 0;
    double solarEnergyToday = 0;  // kWh
    double solarPower = 0;        // W
};

std::optional<double> metric(const std::string& scrape, const std::string& name) {
    const auto at = scrape.find("\n" + name + " ");
    if (at == std::string::npos) {
        return std::nullopt;
    }
    return std::stod(scrape.substr(at + name.size() + 2));
}

std::optional<Metrics> scrape(int port) {
    const ProcessRun run = runToExit({"curl", "-sf", "--max-time", "2",
                                      "http://127.0.0.1:" + std::to_string(port) + "/metrics"});
    if (run.exitStatus != 0) {
        return std::nullopt;
    }
    const std::string text = "\n" + run.output;
    const auto cycles = metric(text, "brevanto_cycles_total");
    const auto energy =
        metric(text, "brevanto_computed{unit=\"kWh\",value=\"solar_energy_today\"}");
    const auto power = metric(text, "brevanto_computed{unit=\"W\",value=\"solar_power\"}");
    if (!cycles || !energy || !power) {
        return std::nullopt;
    }
    return Metrics{*cycles, *energy, *power};
}

bool postTimerForm(int port, const std::string& on) {
    return runToExit({"curl", "-sf", "--max-time", "2", "-o", "/dev/null", "--data-binary",
                      "C1TA=ON&TAON=" + on + "&TAOFF=19.30.00&T2=sun&B1=Submit",
                      "http://127.0.0.1:" + std::to_string(port) + "/--WEBBOT-SELF--"})
               .exitStatus == 0;
}

class Trials {
public:
    Trials() : m_random(20261211) {}

    void run() {
        for (int trial = 0; trial < gTrials; ++trial) {
            const int kind = trial % 10;
            const std::string wrong = kind == 3   ? saveTrial(trial)
                                      : kind == 5 ? clockStepTrial()
                                      : kind == 7 ? midnightTrial()
                                                  : runningTrial();
            if (wrong.empty()) {
                ++m_survived;
            } else {
                std::printf("  trial %d: %s\n", trial, wrong.c_str());
            }
        }
        // A last start, ended cleanly, must carry on the same files once more.
        const Files before = filesIn(m_folder.path());
        ChildProcess last = start(m_folder.path(), {});
        waitUntil([&] { return scrape(m_port).value_or(Metrics{}).cycles >= 1; }, pauseBriefly);
        last.sendSignal(SIGTERM);
        last.waitForExit();
        const std::string wrong = damage(before, filesIn(m_folder.path()));

        std::printf(
            "kill trials: %d of %d survived (%d while running, %d across midnight under "
            "libfaketime, %d with the clock stepped back across midnight, %d during a settings "
            "save)%s%s\n",
            m_survived, gTrials, gTrials * 7 / 10, gTrials / 10, gTrials / 10, gTrials / 10,
            wrong.empty() ? "" : "; the last clean run: ", wrong.c_str());
        if (!m_lost.empty()) {
            double sum = 0;
            for (const double seconds : m_lost) {
                sum += seconds;
            }
            std::printf(
                "  the day's data lost per kill, from the day's solar energy: worst %.1f "
                "s, average %.1f s over %zu kills measured in daylight [target: at most "
                "the last minute]\n",
                *std::max_element(m_lost.begin(), m_lost.end()), sum / m_lost.size(),
                m_lost.size());
        }
    }

private:
    ChildProcess start(const fs::path& folder,
                       std::vector<std::pair<std::string, std::string>> environment) {
        environment.push_back({"QT_QPA_PLATFORM", "offscreen"});
        return ChildProcess({(folder / "brevanto").string(), "--headless"},
                            {.workingDirectory = folder,
                             .environment = environment,
                             .outputFile = folder / "output.txt"});
    }

    void prepare(const fs::path& folder, int port) {
        fs::copy_file(BREVANTO_PROGRAM_PATH, folder / "brevanto",
                      fs::copy_options::overwrite_existing);
        writeFile(folder / "brevanto.INI",
                  "[Main]\nAutoConnect=1\nAutoSearch=0\nCOM PORT=COM1\nCOM PORT index=1\n"
                  "MeasTime=0\nPassword=sun\n[LogIn]\nLogBasic=1\nLogComputed=1\nLogEvent=1\n"
                  "LogEnergy=1\n[Http]\nPort=" +
                      std::to_string(port) + "\n[Ports]\nCOM1=" + m_sim.linkPath().string() + "\n");
    }

    int uniform(int low, int high) { return std::uniform_int_distribution(low, high)(m_random); }

    void ensurePrepared() {
        if (!m_prepared) {
            prepare(m_folder.path(), m_port);
            prepare(m_midnight.path(), unusedPort());
            prepare(m_stepped.path(), unusedPort());
            m_prepared = true;
        }
    }

    // Killed at any moment of its first seconds: starting, connecting,
    // reading, taking its first rows. The day's energy it reloads at the
    // next start tells what the kill before cost.
    std::string runningTrial() {
        ensurePrepared();
        const Files before = filesIn(m_folder.path());
        ChildProcess program = start(m_folder.path(), {});
        const auto started = std::chrono::steady_clock::now();
        if (m_beforeKill) {
            std::optional<Metrics> restarted;
            waitUntil(
                [&] {
                    restarted = scrape(m_port);
                    return restarted && restarted->cycles >= 1;
                },
                pauseBriefly, 15s);
            if (restarted && m_beforeKill->solarPower > 50) {
                const double lostKwh =
                    std::max(0.0, m_beforeKill->solarEnergyToday - restarted->solarEnergyToday);
                m_lost.push_back(lostKwh * 3.6e6 / m_beforeKill->solarPower);
            }
            m_beforeKill.reset();
        }
        std::this_thread::sleep_until(started +
                                      std::chrono::milliseconds(uniform(200, gLongestMs)));
        m_beforeKill = scrape(m_port);
        program.sendSignal(SIGKILL);
        program.waitForExit();
        return damage(before, filesIn(m_folder.path()));
    }

    // Started seconds before midnight on a shifted wall clock, and killed
    // before, during or after the day change.
    std::string midnightTrial() {
        ensurePrepared();
        const Files before = filesIn(m_midnight.path());
        ChildProcess program = start(m_midnight.path(), {{"LD_PRELOAD", kLibFaketime},
                                                         {"FAKETIME", "@2015-03-31 23:59:56"},
                                                         {"FAKETIME_DONT_FAKE_MONOTONIC", "1"},
                                                         {"TZ", "UTC"}});
        std::this_thread::sleep_for(std::chrono::milliseconds(uniform(1000, 9000)));
        program.sendSignal(SIGKILL);
        program.waitForExit();
        return damage(before, filesIn(m_midnight.path()));
    }

    // Ahead across midnight, stepped back before it, and killed before or
    // after the true midnight: each day change lands in a day the trials
    // before have logged, whose lines must all stay.
    std::string clockStepTrial() {
        ensurePrepared();
        const Files before = filesIn(m_stepped.path());
        m_steppedClock.stepTo("2015-04-01 00:00:02");
        ChildProcess program = start(m_stepped.path(), m_steppedClock.environment());
        std::this_thread::sleep_for(std::chrono::milliseconds(uniform(2000, 5000)));
        m_steppedClock.stepTo("2015-03-31 23:59:57");
        std::this_thread::sleep_for(std::chrono::milliseconds(uniform(1000, 6000)));
        program.sendSignal(SIGKILL);
        program.waitForExit();
        return damage(before, filesIn(m_stepped.path()));
    }

    // A timer form saves the settings; the kill comes within moments of it.
    std::string saveTrial(int trial) {
        ensurePrepared();
        ChildProcess program = start(m_folder.path(), {});
        if (!waitUntil([&] { return scrape(m_port).has_value(); }, pauseBriefly, 15s)) {
            program.kill();
            return "the page never answered";
        }
        const Files before = filesIn(m_folder.path());
        const int hour = trial % 24;
        const std::string on = (hour < 10 ? "0" : "") + std::to_string(hour) + ".15.00";
        postTimerForm(m_port, on);
        std::this_thread::sleep_for(std::chrono::microseconds(uniform(0, 30000)));
        program.sendSignal(SIGKILL);
        program.waitForExit();
        const Files after = filesIn(m_folder.path());
        const std::string wrong = damage(before, after);
        if (!wrong.empty()) {
            return wrong;
        }
        const std::string& ini = after.at("brevanto.INI");
        const std::string saved = "Time A ON=" + on.substr(0, 2) + ":15:00";
        if (ini != before.at("brevanto.INI") && ini.find(saved) == std::string::npos) {
            return "the INI file is neither its old nor its new content";
        }
        return {};
    }

    SimProcess m_sim;
    TempDir m_folder;
    TempDir m_midnight;
    TempDir m_stepped;
    SteppedClock m_steppedClock{"2015-04-01 00:00:02"};
    int m_port = unusedPort();
    bool m_prepared = false;
    std::mt19937 m_random;
    int m_survived = 0;
    std::optional<Metrics> m_beforeKill;
    std::vector<double> m_lost;
};

}  // namespace

// bench_killtrials [TRIALS [LONGEST_SECONDS]]
int main(int argc, char** argv) {
    if (argc > 1) {
        gTrials = std::max(10, std::atoi(argv[1]));
    }
    if (argc > 2) {
        gLongestMs = std::max(1, std::atoi(argv[2])) * 1000;
    }
    Trials().run();
    return 0;
}
