// `brevanto --headless` on a board without a screen: it needs no display,
// serves its page, ends on SIGTERM with its files written, says its boxes
// on standard error; installed where it cannot write, it keeps its files in
// the user's data folder. And the command line's own answers.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/childprocess.h"
#include "support/freeport.h"
#include "support/simprocess.h"
#include "support/simsettings.h"
#include "support/tempdir.h"
#include "support/waituntil.h"
#include "todaysfiles.h"

namespace brevanto {
namespace {

namespace fs = std::filesystem;
using testing::ChildProcess;
using testing::readFile;
using testing::TempDir;

constexpr const char* kProgram = BREVANTO_PROGRAM_PATH;
constexpr const char* kHeadlessProgram = BREVANTO_HEADLESS_PATH;
constexpr uid_t kNobody = 65534;

// A display that is not there: a window program could not start with it.
const std::vector<std::pair<std::string, std::string>> kNoScreen = {
    {"DISPLAY", ":97"}, {"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", ""}};

bool pageAnswers(int port) {
    return testing::runToExit({"curl", "-sf", "-o", "/dev/null", "--max-time", "2",
                               "http://127.0.0.1:" + std::to_string(port) + "/"})
               .exitStatus == 0;
}

fs::path copyProgram(const fs::path& folder) {
    fs::create_directories(folder);
    fs::copy_file(kProgram, folder / "brevanto", fs::copy_options::overwrite_existing);
    return folder / "brevanto";
}

TEST(HeadlessTest, WithoutAScreenItServesItsPageAndASignalEndsItWithItsFilesWritten) {
    TempDir folder;
    testing::SimProcess sim;
    const int port = testing::unusedPort();
    testing::writeFile(folder / "brevanto.INI",
                       "[Main]\nAutoConnect=1\nAutoSearch=0\nCOM PORT=COM1\nCOM PORT index=1\n"
                       "[Http]\nPort=" +
                           std::to_string(port) + "\n[Ports]\nCOM1=" + sim.linkPath().string() +
                           "\n");
    ChildProcess program({copyProgram(folder.path()).string(), "--headless"},
                         {.workingDirectory = folder.path(),
                          .environment = kNoScreen,
                          .outputFile = folder / "output.txt"});
    // The day's first row is there once it reads.
    ASSERT_TRUE(testing::waitUntil(
        [&] {
            return pageAnswers(port) &&
                   fs::exists(folder.path() /
                              testing::todaysLogFile("LogVariables", "BasicLog_", ".csv"));
        },
        testing::pauseBriefly))
        << readFile(folder / "output.txt");
    program.sendSignal(SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0);
    const std::string events =
        readFile(folder.path() / testing::todaysLogFile("LogEvent", "EventLog", ".txt"));
    EXPECT_NE(events.find("port and Inverter."), std::string::npos) << events;
    EXPECT_TRUE(
        fs::exists(folder.path() / testing::todaysLogFile("LogVariables", "BasicLog_", ".csv")));
}

TEST(HeadlessTest, AMessageBoxIsALineOnStandardErrorAndWaitsForNobody) {
    TempDir folder;
    testing::writeFile(folder / "brevanto.INI", "[Http]\nPort=0\n");
    testing::writeFile(folder / "Log", "a file where the log folder belongs");
    ChildProcess program({copyProgram(folder.path()).string(), "--headless"},
                         {.workingDirectory = folder.path(),
                          .environment = kNoScreen,
                          .outputFile = folder / "errors.txt"});
    ASSERT_TRUE(testing::waitUntil(
        [&] {
            return readFile(folder / "errors.txt")
                       .find(
                           "brevanto: Cannot create Directory for log file. Current directory "
                           "will be used.\n") != std::string::npos;
        },
        testing::pauseBriefly))
        << readFile(folder / "errors.txt");
    // It went on to the event loop, which takes the signal.
    program.sendSignal(SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0);
}

// Where it cannot write its own folder and holds no INI there, as under
// /usr/bin. Root may write anywhere, so there it runs as nobody.
TEST(HeadlessTest, InstalledWhereItCannotWriteItKeepsItsFilesInTheUsersDataFolder) {
    TempDir folder;
    const fs::path home = folder / "home";
    const fs::path data = home / ".local/share/Brevanto";
    fs::create_directories(data);
    testing::writeFile(data / "brevanto.INI", "[Http]\nPort=0\n");
    const fs::path program = copyProgram(folder / "bin");
    fs::permissions(folder / "bin", fs::perms::owner_read | fs::perms::owner_exec |
                                        fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
    std::vector<std::string> argv = {program.string(), "--headless"};
    if (::geteuid() == 0) {
        fs::permissions(folder.path(), fs::perms::others_read | fs::perms::others_exec,
                        fs::perm_options::add);
        for (const fs::path& mine :
             {home, home / ".local", home / ".local/share", data, data / "brevanto.INI"}) {
            ASSERT_EQ(::chown(mine.c_str(), kNobody, kNobody), 0) << mine;
        }
        argv.insert(argv.begin(),
                    {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"});
    }
    ChildProcess run(argv, {.workingDirectory = home,
                            .environment = {{"HOME", home.string()},
                                            {"XDG_DATA_HOME", ""},
                                            kNoScreen[0],
                                            kNoScreen[1]},
                            .outputFile = folder / "output.txt"});
    ASSERT_TRUE(testing::waitUntil([&] { return fs::is_directory(data / "Log/LogEvent"); },
                                   testing::pauseBriefly))
        << readFile(folder / "output.txt");
    run.sendSignal(SIGTERM);
    EXPECT_EQ(run.waitForExit(), 0) << readFile(folder / "output.txt");
    EXPECT_TRUE(fs::exists(data / testing::todaysLogFile("LogEvent", "EventLog", ".txt")));
    EXPECT_FALSE(fs::exists(folder / "bin/Log"));
    EXPECT_FALSE(fs::exists(home / "Log"));
}

// Between two main-values exchanges come at most twelve others (the
// status, and every question the slow lane may ask after a connect), so
// thirteen bad replies in a row take in a main-values reply, whichever came
// first after the line went bad.
constexpr int kBadRepliesTakingInMainValues = 13;

bool badRepliesCounted(int port) {
    const testing::ProcessRun scrape =
        testing::runToExit({"curl", "-sf", "--max-time", "2",
                            "http://127.0.0.1:" + std::to_string(port) + "/metrics"});
    const std::string name = "brevanto_exchange_failures_total{cause=\"bad_reply\"} ";
    const auto at = scrape.output.find(name);
    return scrape.exitStatus == 0 && at != std::string::npos &&
           std::stoi(scrape.output.substr(at + name.size())) >= kBadRepliesTakingInMainValues;
}

// A board without a screen cannot tick "Display all errors on log ": the
// command line does it, and without it a bad line stays out of the journal.
TEST(HeadlessTest, AllErrorsJournalsEveryBadReplyFromTheStart) {
    for (const bool allErrors : {true, false}) {
        SCOPED_TRACE(allErrors ? "--all-errors" : "without --all-errors");
        TempDir folder;
        testing::SimProcess sim;
        const int port = testing::unusedPort();
        testing::writeFile(folder / "brevanto.INI",
                           std::string(testing::kAutoConnectToCom1) +
                               "[Http]\nPort=" + std::to_string(port) +
                               "\n[Ports]\nCOM1=" + sim.linkPath().string() + "\n");
        std::vector<std::string> command{copyProgram(folder.path()).string(), "--headless"};
        if (allErrors) {
            command.push_back("--all-errors");
        }
        ChildProcess program(command, {.workingDirectory = folder.path(),
                                       .environment = kNoScreen,
                                       .outputFile = folder / "output.txt"});
        ASSERT_TRUE(testing::waitUntil(
            [&] {
                return fs::exists(folder.path() /
                                  testing::todaysLogFile("LogVariables", "BasicLog_", ".csv"));
            },
            testing::pauseBriefly))
            << readFile(folder / "output.txt");
        ASSERT_EQ(sim.command("badcrc on"), "ok");
        ASSERT_TRUE(
            testing::waitUntil([&] { return badRepliesCounted(port); }, testing::pauseBriefly));
        program.sendSignal(SIGTERM);
        EXPECT_EQ(program.waitForExit(), 0);
        const std::string events =
            readFile(folder.path() / testing::todaysLogFile("LogEvent", "EventLog", ".txt"));
        EXPECT_EQ(events.find("Error receiving main values (110/110)") != std::string::npos,
                  allErrors)
            << events;
    }
}

bool saysLine(const fs::path& file, const std::string& line, std::size_t times = 1) {
    const std::string text = readFile(file);
    std::size_t found = 0;
    for (std::size_t at = text.find(line + "\n"); at != std::string::npos;
         at = text.find(line + "\n", at + 1)) {
        ++found;
    }
    return found >= times;
}

// The README's headless settings (a port and the page, no AutoConnect): it
// connects by itself, says every journal line on standard error, and heals
// after the adapter is pulled and put back, with AutoReConnect at its
// default.
TEST(HeadlessTest, TheReadmesSettingsConnectSayEveryLineAndHealAfterAnUnplug) {
    TempDir folder;
    testing::SimProcess sim;
    testing::writeFile(folder / "brevanto.INI",
                       "[Ports]\nCOM1=" + sim.linkPath().string() + "\n[Http]\nPort=0\n");
    ChildProcess program({copyProgram(folder.path()).string(), "--headless"},
                         {.workingDirectory = folder.path(),
                          .environment = kNoScreen,
                          .outputFile = folder / "errors.txt"});
    const std::string connected =
        "brevanto: Connected to " + sim.linkPath().string() + " port and Inverter.";
    ASSERT_TRUE(testing::waitUntil([&] { return saysLine(folder / "errors.txt", connected); },
                                   testing::pauseBriefly))
        << readFile(folder / "errors.txt");
    EXPECT_TRUE(
        saysLine(folder / "errors.txt", "brevanto: Brevanto 1.1.7.1 started with the settings " +
                                            (folder / "brevanto.INI").string() +
                                            "; Log/ is under " + folder.path().string() + "."))
        << readFile(folder / "errors.txt");

    ASSERT_EQ(sim.command("unplug"), "ok");
    ASSERT_TRUE(testing::waitUntil(
        [&] {
            return readFile(folder / "errors.txt").find("brevanto: Connection to ") !=
                   std::string::npos;
        },
        testing::pauseBriefly))
        << readFile(folder / "errors.txt");
    ASSERT_EQ(sim.command("plug"), "ok");
    ASSERT_TRUE(testing::waitUntil([&] { return saysLine(folder / "errors.txt", connected, 2); },
                                   testing::pauseBriefly))
        << readFile(folder / "errors.txt");
    program.sendSignal(SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0);
}

// Under systemd each line opens with its priority instead, and a switch
// the file turns off is said to be ignored, once, as a warning.
TEST(HeadlessTest, UnderJournaldEachLineCarriesItsPriority) {
    TempDir folder;
    testing::SimProcess sim;
    testing::writeFile(folder / "brevanto.INI",
                       "[Main]\nAutoConnect=0\nAutoSearch=0\n[Ports]\nCOM1=" +
                           sim.linkPath().string() + "\n[Http]\nPort=0\n");
    testing::writeFile(folder / "journal.txt", "");
    struct stat stream {};
    ASSERT_EQ(::stat((folder / "journal.txt").c_str(), &stream), 0);
    auto environment = kNoScreen;
    environment.emplace_back("JOURNAL_STREAM",
                             std::to_string(stream.st_dev) + ":" + std::to_string(stream.st_ino));
    ChildProcess program({copyProgram(folder.path()).string(), "--headless"},
                         {.workingDirectory = folder.path(),
                          .environment = environment,
                          .outputFile = folder / "journal.txt"});
    const std::string connected =
        "<6>Connected to " + sim.linkPath().string() + " port and Inverter.";
    ASSERT_TRUE(testing::waitUntil([&] { return saysLine(folder / "journal.txt", connected); },
                                   testing::pauseBriefly))
        << readFile(folder / "journal.txt");
    EXPECT_TRUE(saysLine(folder / "journal.txt",
                         "<4>Headless mode connects at start and reconnects after every loss: "
                         "AutoConnect=0 in brevanto.INI is ignored."))
        << readFile(folder / "journal.txt");
    program.sendSignal(SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0);
}

// A second copy on the same folder would overwrite the first one's files:
// it is turned away with the holder's process and page. The kernel lets
// the lock go with a killed holder, so the next start is not refused.
TEST(HeadlessTest, ASecondCopyOnTheFolderIsTurnedAwayUntilTheFirstIsGone) {
    TempDir folder;
    const int port = testing::unusedPort();
    testing::writeFile(folder / "brevanto.INI", "[Http]\nPort=" + std::to_string(port) + "\n");
    const std::string program = copyProgram(folder.path()).string();
    auto first =
        std::make_unique<ChildProcess>(std::vector<std::string>{program, "--headless"},
                                       ChildProcess::Options{.workingDirectory = folder.path(),
                                                             .environment = kNoScreen,
                                                             .outputFile = folder / "first.txt"});
    // It serves its page, and has said where.
    ASSERT_TRUE(testing::waitUntil(
        [&] {
            return pageAnswers(port) &&
                   readFile(folder / "brevanto.lock").find("page") != std::string::npos;
        },
        testing::pauseBriefly))
        << readFile(folder / "first.txt");

    ChildProcess second({program, "--headless"}, {.workingDirectory = folder.path(),
                                                  .environment = kNoScreen,
                                                  .outputFile = folder / "second.txt"});
    EXPECT_EQ(second.waitForExit(), 1);
    EXPECT_EQ(readFile(folder / "second.txt"),
              "brevanto: Brevanto is already running on " + folder.path().string() + " (process " +
                  std::to_string(first->pid()) +
                  ", whose page is at http://localhost:" + std::to_string(port) +
                  "/). Close it first, or give this one a folder of its own.\n");

    first->kill();
    first.reset();
    ChildProcess third({program, "--headless"}, {.workingDirectory = folder.path(),
                                                 .environment = kNoScreen,
                                                 .outputFile = folder / "third.txt"});
    ASSERT_TRUE(testing::waitUntil([&] { return pageAnswers(port); }, testing::pauseBriefly))
        << readFile(folder / "third.txt");
    third.sendSignal(SIGTERM);
    EXPECT_EQ(third.waitForExit(), 0);
}

// A user outside the dialout group reads what to do, not "not found". Root
// may open anything, so there it runs as nobody.
TEST(HeadlessTest, APortTheUserMayNotOpenSaysToJoinTheDialoutGroup) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to run the program as another user";
    }
    TempDir folder;
    testing::SimProcess sim;
    testing::writeFile(folder / "brevanto.INI", "[Main]\nAutoSearch=0\n[Ports]\nCOM1=" +
                                                    sim.linkPath().string() + "\n[Http]\nPort=0\n");
    const fs::path program = copyProgram(folder.path());
    fs::permissions(folder.path(), fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::add);
    for (const fs::path& mine : {folder.path(), folder / "brevanto.INI"}) {
        ASSERT_EQ(::chown(mine.c_str(), kNobody, kNobody), 0) << mine;
    }
    ChildProcess run({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--",
                      program.string(), "--headless"},
                     {.workingDirectory = folder.path(),
                      .environment = kNoScreen,
                      .outputFile = folder / "errors.txt"});
    ASSERT_TRUE(testing::waitUntil(
        [&] {
            return saysLine(folder / "errors.txt",
                            "brevanto: Permission denied on " + sim.linkPath().string() +
                                ": add your user to the dialout group (sudo usermod -aG dialout "
                                "$USER) and log in again.");
        },
        testing::pauseBriefly))
        << readFile(folder / "errors.txt");
    run.sendSignal(SIGTERM);
    EXPECT_EQ(run.waitForExit(), 0) << readFile(folder / "errors.txt");
}

// A power cut loses what the kernel had not flushed. Seen through the
// system calls: every row appended to a day's log is covered by an
// fdatasync of that file within a checkpoint's minute (the close's atomic
// rewrite covers the rows of its last minute).
TEST(HeadlessTest, EveryAppendedRowReachesTheDiskWithinACheckpoint) {
    if (testing::runToExit({"strace", "-V"}).exitStatus != 0) {
        GTEST_SKIP() << "strace is not installed (scripts/install-deps installs it)";
    }
    TempDir folder;
    testing::SimProcess sim;
    testing::writeFile(folder / "brevanto.INI",
                       std::string(testing::kAutoConnectToCom1) +
                           "UpdateLog=0\n[LogIn]\nLogBasic=1\nLogComputed=1\n[Http]\nPort=0\n"
                           "[Ports]\nCOM1=" +
                           sim.linkPath().string() + "\n");
    const fs::path trace = folder / "trace.txt";
    ChildProcess program({"strace", "-f", "-y", "-ttt", "-e", "trace=write,fdatasync", "-o",
                          trace.string(), kHeadlessProgram, "--data-dir", folder.path().string()},
                         {.outputFile = folder / "errors.txt", .endSignal = SIGTERM});
    // The first checkpoint comes a minute after the start, with the rows of
    // the connect's first sample to sync.
    const auto synced = [&] { return readFile(trace).find("fdatasync(") != std::string::npos; };
    ASSERT_TRUE(testing::waitUntil(synced, testing::pauseBriefly, std::chrono::seconds(100)))
        << readFile(folder / "errors.txt");
    // The program is strace's child; strace ends with the program's status.
    const std::string traced = std::to_string(program.pid());
    const std::string child = readFile("/proc/" + traced + "/task/" + traced + "/children");
    ASSERT_EQ(::kill(std::stoi(child), SIGTERM), 0) << child;
    EXPECT_EQ(program.waitForExit(), 0);

    // "<pid> <seconds> write(<fd></path>, ..." and "fdatasync(<fd></path>) = 0".
    struct Call {
        double at;
        bool sync;
        std::string path;
    };
    std::vector<Call> calls;
    std::istringstream text(readFile(trace));
    for (std::string line; std::getline(text, line);) {
        char name[16] = {};
        double at = 0;
        int fd = 0;
        int used = 0;
        if (std::sscanf(line.c_str(), "%*d %lf %15[a-z](%d<%n", &at, name, &fd, &used) < 3 ||
            used == 0) {
            continue;
        }
        const std::string path = line.substr(
            static_cast<std::size_t>(used),
            line.find('>', static_cast<std::size_t>(used)) - static_cast<std::size_t>(used));
        if (path.find("BasicLog_") != std::string::npos ||
            path.find("ComputedLog_") != std::string::npos) {
            calls.push_back({at, std::string(name) == "fdatasync", path});
        }
    }
    std::map<std::string, double> lastSync;
    for (const Call& call : calls) {
        if (call.sync) {
            lastSync[call.path] = std::max(lastSync[call.path], call.at);
        }
    }
    ASSERT_EQ(lastSync.size(), 2U) << "both day's logs synced";
    int covered = 0;
    for (const Call& write : calls) {
        if (write.sync || write.at > lastSync[write.path]) {
            continue;  // after the last checkpoint: the close's rewrite has it
        }
        const bool synced = std::any_of(calls.begin(), calls.end(), [&](const Call& sync) {
            return sync.sync && sync.path == write.path && sync.at >= write.at &&
                   sync.at <= write.at + 61;
        });
        EXPECT_TRUE(synced) << "a row of " << write.path << " at " << std::fixed << write.at;
        covered += synced ? 1 : 0;
    }
    EXPECT_GE(covered, 2) << "each log took a row before the first checkpoint";
}

// A service's settings and logs where the options name them, and the
// program's own folder left alone.
TEST(HeadlessTest, TheSettingsFileAndTheDataFolderAreWhereTheOptionsSay) {
    TempDir folder;
    testing::SimProcess sim;
    testing::writeFile(folder / "east.INI",
                       "[Ports]\nCOM1=" + sim.linkPath().string() + "\n[Http]\nPort=0\n");
    const fs::path data = folder / "var/east";
    ChildProcess program({copyProgram(folder / "bin").string(), "--headless", "--config",
                          (folder / "east.INI").string(), "--data-dir=" + data.string()},
                         {.workingDirectory = folder.path(),
                          .environment = kNoScreen,
                          .outputFile = folder / "errors.txt"});
    ASSERT_TRUE(testing::waitUntil(
        [&] {
            return fs::exists(data / testing::todaysLogFile("LogVariables", "BasicLog_", ".csv"));
        },
        testing::pauseBriefly))
        << readFile(folder / "errors.txt");
    EXPECT_TRUE(fs::exists(data / "brevanto.lock"));
    program.sendSignal(SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0);
    EXPECT_FALSE(fs::exists(folder / "Log"));
    EXPECT_FALSE(fs::exists(folder / "bin/Log"));
    EXPECT_FALSE(fs::exists(data / "brevanto.INI"));
}

// systemd's side of a notify service: a datagram socket that collects what
// the program says.
class NotifySocket {
public:
    explicit NotifySocket(const fs::path& path) : m_path(path) {
        m_fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        EXPECT_EQ(::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }
    ~NotifySocket() { ::close(m_fd); }
    NotifySocket(const NotifySocket&) = delete;
    NotifySocket& operator=(const NotifySocket&) = delete;

    // What has come, without waiting.
    const std::string& said() {
        char buffer[4096];
        for (ssize_t got = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT); got > 0;
             got = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT)) {
            m_said.append(buffer, static_cast<std::size_t>(got));
            m_said += '\n';
        }
        return m_said;
    }

private:
    fs::path m_path;
    int m_fd = -1;
    std::string m_said;
};

// Under systemd (Type=notify) it says when it is ready, pings the watchdog
// from its main loop, and says when it stops.
TEST(HeadlessTest, ItTellsSystemdWhenItIsReadyAndPingsTheWatchdog) {
    TempDir folder;
    testing::writeFile(folder / "brevanto.INI", "[Http]\nPort=0\n");
    NotifySocket systemd(folder / "notify");
    auto environment = kNoScreen;
    environment.emplace_back("NOTIFY_SOCKET", (folder / "notify").string());
    environment.emplace_back("WATCHDOG_USEC", "200000");
    ChildProcess program({copyProgram(folder.path()).string(), "--headless"},
                         {.workingDirectory = folder.path(),
                          .environment = environment,
                          .outputFile = folder / "errors.txt"});
    ASSERT_TRUE(testing::waitUntil(
        [&] {
            const std::string& said = systemd.said();
            return said.find("READY=1\nSTATUS=Started with the settings ") != std::string::npos &&
                   said.find("WATCHDOG=1") != std::string::npos;
        },
        testing::pauseBriefly))
        << systemd.said() << readFile(folder / "errors.txt");
    program.sendSignal(SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0);
    EXPECT_NE(systemd.said().find("STOPPING=1"), std::string::npos) << systemd.said();
}

// The board's own build: the same headless program, linking no GUI module
// and no display library, so a board without a screen installs none.
TEST(HeadlessTest, TheLeanHeadlessProgramLinksNoGuiLibraryAndConnects) {
    const testing::ProcessRun libraries = testing::runToExit({"ldd", kHeadlessProgram});
    ASSERT_EQ(libraries.exitStatus, 0) << libraries.errors;
    for (const char* gui : {"libQt6Gui", "libQt6Widgets", "libQt6Charts", "libQt6OpenGL", "libX11",
                            "libxcb", "libGL", "libEGL"}) {
        EXPECT_EQ(libraries.output.find(gui), std::string::npos) << gui << libraries.output;
    }
    TempDir folder;
    testing::SimProcess sim;
    testing::writeFile(folder / "brevanto.INI",
                       "[Ports]\nCOM1=" + sim.linkPath().string() + "\n[Http]\nPort=0\n");
    fs::copy_file(kHeadlessProgram, folder / "brevanto-headless");
    ChildProcess program({(folder / "brevanto-headless").string()},
                         {.workingDirectory = folder.path(),
                          .environment = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}},
                          .outputFile = folder / "errors.txt"});
    ASSERT_TRUE(testing::waitUntil(
        [&] {
            return saysLine(
                folder / "errors.txt",
                "brevanto: Connected to " + sim.linkPath().string() + " port and Inverter.");
        },
        testing::pauseBriefly))
        << readFile(folder / "errors.txt");
    program.sendSignal(SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0);
}

// Without --headless and without a display, one line says what to do.
TEST(HeadlessTest, TheWindowProgramWithoutADisplayPointsAtHeadlessWithStatusTwo) {
    TempDir folder;
    ChildProcess program({copyProgram(folder.path()).string()},
                         {.workingDirectory = folder.path(),
                          .environment = kNoScreen,
                          .outputFile = folder / "errors.txt"});
    EXPECT_EQ(program.waitForExit(), 2);
    EXPECT_EQ(readFile(folder / "errors.txt"),
              "brevanto: no display to show the window on (DISPLAY=:97); on a board without a "
              "screen, run 'brevanto --headless'.\n");
}

TEST(CommandLineProgramTest, HelpAndVersionAnswerAndAnUnknownArgumentIsRefused) {
    const testing::ProcessRun help = testing::runToExit({kProgram, "--help"});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_TRUE(help.output.starts_with(
        "Usage: brevanto [--headless] [--all-errors] [--config FILE] [--data-dir DIR]\n"))
        << help.output;
    const testing::ProcessRun version = testing::runToExit({kProgram, "--version"});
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.output, "brevanto 1.1.7.1\n");
    const testing::ProcessRun wrong = testing::runToExit({kProgram, "--verbose"});
    EXPECT_EQ(wrong.exitStatus, 2);
    EXPECT_EQ(wrong.errors, "brevanto: unrecognized option '--verbose'\nTry 'brevanto --help'.\n");
}

}  // namespace
}  // namespace brevanto
