/*
 * Tests SettingsStore, which loads the settings file into the program's TDati, reports through an
 * event sink what it could not read, and decides whether a save may go ahead. A load that finds
 * damage copies the file aside at once. reportUnreadTimes emits the load's messages, and repeats
 * none of them. Saves are refused while a damaged file has no copy, or after the file could not be
 * read at start-up. The fixture builds a single store lazily, so a test can write the file first,
 * and later loads reuse that store.
 */
#include "store/settingsstore.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/recordingeventsink.h"
#include "support/tempdir.h"

namespace brevanto {
namespace {

using testing::RecordingEventSink;
using testing::TempDir;

class SettingsStoreTest : public ::testing::Test {
protected:
    // Built on first use so that givenFile can run before it. Later calls return the same store,
    // with its events and remembered values.
    SettingsStore& store() {
        if (!m_store) {
            m_store.emplace(SettingsFile(ini(), DateTimeFormat("%d.%m.%Y", "%H:%M:%S")), events);
        }
        return *m_store;
    }
    std::filesystem::path ini() const { return m_dir / "brevanto.INI"; }
    void givenFile(std::string_view contents) const { testing::writeFile(ini(), contents); }
    // Loads through LoadSettings on kToday. loadAtConstruction is called directly where the
    // start-up path is under test.
    SettingsStore& started(std::string_view contents) {
        givenFile(contents);
        store().LoadSettings(kToday);
        return store();
    }
    // Must match kToday, because the copy's name carries the day of the load.
    std::filesystem::path copyAside() const { return m_dir / "brevanto.INI.damaged-2026-12-13"; }

    static constexpr LocalDate kToday{2026, 12, 13};

    TempDir m_dir;
    RecordingEventSink events;
    std::optional<SettingsStore> m_store;
};

TEST_F(SettingsStoreTest, StartingWithoutAFile) {
    // With no file, the load leaves the disk alone: nothing is created and nothing is said.
    store().loadAtConstruction({2024, 5, 17});
    const TDati& settings = store().AppSettings();

    EXPECT_EQ(settings.measTime, 2);
    EXPECT_EQ(settings.updateLog, 2);
    EXPECT_EQ(settings.refreshWeb, 1);
    EXPECT_EQ(settings.comPort, "COM1");
    EXPECT_TRUE(settings.logBasic && settings.logComputed && settings.logEvent &&
                settings.logEnergy);
    EXPECT_EQ(settings.mailOut, (std::array<bool, 5>{}));
    EXPECT_FALSE(settings.mailOnError);
    EXPECT_EQ(settings.timerEnabled, (std::array<bool, 4>{}));
    EXPECT_EQ(settings.title, "Welcome to Home server");
    EXPECT_TRUE(events.messages().empty());
    EXPECT_FALSE(std::filesystem::exists(ini()));
}

TEST_F(SettingsStoreTest, TheWebPortIs8080UnlessTheFileNamesOne) {
    // The same store loads twice, and the second load replaces the port from the first.
    EXPECT_EQ(started("").AppSettings().httpPort, "8080");
    EXPECT_EQ(started("[Http]\nPort=80\n").AppSettings().httpPort, "80");
}

TEST_F(SettingsStoreTest, RemembersAutoReConnectAndAutoConnect) {
    started("[Main]\nAutoReConnect=1\nAutoConnect=1\n");
    // Both values come from the file at load.
    EXPECT_TRUE(store().RememberedAutoReConnect());
    EXPECT_TRUE(store().AutoConnectPending());

    // Editing the settings does not change the remembered value. Only rememberAutoReConnect copies
    // in the current one, and it leaves the pending auto-connect as it was.
    store().AppSettings().autoReConnect = false;
    EXPECT_TRUE(store().RememberedAutoReConnect()) << "until the settings are applied";
    store().rememberAutoReConnect();
    EXPECT_FALSE(store().RememberedAutoReConnect());
    EXPECT_TRUE(store().AutoConnectPending());
}

TEST_F(SettingsStoreTest, TimerTimesLandOnTodayWithTheirStoredTimeOfDay) {
    givenFile("[Timer]\nTime A ON=06:30:00\nTime D OFF=22:15:05\n");
    const LocalDate today{2024, 3, 31};
    // Times are placed on the day passed to the load. Keys missing from the file get midnight of
    // that day.
    store().loadAtConstruction(today);
    const TDati& settings = store().AppSettings();
    EXPECT_EQ(settings.timeOn[0], (LocalDateTime{today, {6, 30, 0}}));
    EXPECT_EQ(settings.timeOff[3], (LocalDateTime{today, {22, 15, 5}}));
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(settings.timeOn[i], (LocalDateTime{today, {}})) << i;
    }
}

TEST_F(SettingsStoreTest, ATimeThatDoesNotReadIsMidnightAndNamedOnce) {
    // 6:30 without seconds reads as 6:30:00, while 25:00 and noon fall back to midnight.
    started(
        "[Timer]\nTime A ON=6:30\nTime B ON=noon\nTime C OFF=07:15:00\nTime D OFF=25:00\n"
        "[Main]\nMeasTime=fast\n");
    const TDati& settings = store().AppSettings();
    EXPECT_EQ(settings.timeOn[0].time, (TimeOfDay{6, 30, 0}));
    EXPECT_EQ(settings.timeOn[1].time, TimeOfDay{});
    EXPECT_EQ(settings.timeOff[2].time, (TimeOfDay{7, 15, 0}));
    EXPECT_EQ(settings.timeOff[3].time, TimeOfDay{});
    // The load itself says nothing; reportUnreadTimes emits what it found.
    EXPECT_TRUE(events.messages().empty()) << "not before the journal is read back";
    store().reportUnreadTimes();
    // An integer that does not read still takes its default without a word.
    const std::vector<std::string> expected = {
        "Settings file: [Timer] Time B ON=noon is no time of day; 00:00:00 is used.",
        "Settings file: [Timer] Time D OFF=25:00 is no time of day; 00:00:00 is used."};
    EXPECT_EQ(events.messages(), expected);
    // A second report repeats nothing.
    store().reportUnreadTimes();
    EXPECT_EQ(events.messages(), expected) << "each is told once";
}

// A file that is no settings file is damage all over: said once, as an
// error, with its path; "Apply" writes a settings file in its place only
// once it is kept aside.
TEST_F(SettingsStoreTest, AFileThatHoldsNoSettingsIsSaidOnceAndKeptAside) {
    const std::string garbage = "This is a shopping list.\nMilk, bread.\n";
    // Every line is damaged, so the settings are all defaults, and the copy is made during the
    // load.
    started(garbage);
    EXPECT_EQ(store().AppSettings(), TDati{});
    store().reportUnreadTimes();
    store().reportUnreadTimes();
    const std::vector<std::string> expected = {
        "Settings file " + ini().string() +
        ": lines 1-2 are damaged and not used; the other settings are. The file as it was is "
        "kept as " +
        copyAside().string() + ", and the next save leaves the damaged lines out."};
    EXPECT_EQ(events.messagesAt(EventLevel::Error), expected);
    // The copy already exists, so the save writes settings in place of the garbage and adds no
    // second error.
    EXPECT_TRUE(store().SaveSettings());
    EXPECT_EQ(testing::readFile(copyAside()), garbage);
    EXPECT_EQ(events.messagesAt(EventLevel::Error), expected);
}

using namespace std::string_literals;

// One NUL byte used to cost every setting: the port, the password, the
// servers. Now it costs its line, which the report names.
TEST_F(SettingsStoreTest, DamagedLinesAreNamedAndTheRestHolds) {
    const std::string damaged =
        "[Main]\nPassword=web secret\nAutoConnect=1\nTitle=\0\0\0\0\n[Http]\nPort=8099\n"
        "\x01\x02\x03\n[Mail]\nSMTP=smtp.example.org\n"s;
    started(damaged);
    const TDati settings = store().AppSettings();
    EXPECT_EQ(settings.webPassword, "web secret");
    EXPECT_EQ(settings.httpPort, "8099");
    EXPECT_EQ(settings.smtpHost, "smtp.example.org");
    EXPECT_TRUE(store().AutoConnectPending());
    EXPECT_EQ(testing::readFile(copyAside()), damaged) << "kept before anything writes";
    EXPECT_EQ(store().saveRefusal(), "");

    EXPECT_TRUE(events.messages().empty()) << "not before the journal is read back";
    store().reportUnreadTimes();
    const std::vector<std::string> expected = {
        "Settings file " + ini().string() +
        ": lines 4, 7 are damaged and not used; the other settings are. The file as it was is "
        "kept as " +
        copyAside().string() + ", and the next save leaves the damaged lines out."};
    EXPECT_EQ(events.messagesAt(EventLevel::Error), expected);

    ASSERT_TRUE(store().SaveSettings());
    // The saved file, loaded again by the same store, gives the same settings and no new error.
    // The events still hold the first load's report.
    started(testing::readFile(ini()));
    EXPECT_EQ(store().AppSettings(), settings);
    store().reportUnreadTimes();
    EXPECT_EQ(events.messagesAt(EventLevel::Error), expected) << "nothing damaged is left";
}

TEST_F(SettingsStoreTest, ManyDamagedLinesAreNamedInRuns) {
    std::string damaged = "[Main]\n";
    for (int line = 2; line <= 40; ++line) {
        damaged += line % 3 == 0 ? "MeasTime=7\n" : "\x7F\n";
    }
    started(damaged);
    store().reportUnreadTimes();
    const std::string report = events.messagesAt(EventLevel::Error).at(0);
    EXPECT_NE(report.find(": lines 2, 4-5, 7-8, 10-11, 13-14, 16-17, 19-20, 22-23, 25-26, 28-29 "
                          "and 7 more are damaged"),
              std::string::npos)
        << report;
}

// Damaged lines are left out only once the file is kept aside: while no
// copy can be made, nothing is saved; once it can, the save goes on.
TEST_F(SettingsStoreTest, WhileTheDamagedFileCannotBeKeptAsideNothingIsSaved) {
    const std::string damaged = "[Main]\nMeasTime=7\nPass\0word=x\n"s;
    // The plain name and the suffixes .2 to .1000 are all taken. The refusal shows that no suffix
    // past .1000 is tried.
    testing::writeFile(copyAside(), "another file");
    for (int copy = 2; copy <= 1000; ++copy) {
        testing::writeFile(copyAside().string() + "." + std::to_string(copy), "another file");
    }
    started(damaged);
    store().reportUnreadTimes();
    EXPECT_EQ(events.messagesAt(EventLevel::Error),
              std::vector<std::string>{
                  "Settings file " + ini().string() +
                  ": line 3 is damaged and not used; the other settings are. The file cannot be "
                  "kept aside (every name for a copy of today is taken), and no settings are "
                  "saved until it can."});
    events.clear();
    // The save refuses and says why, and the file keeps its damaged bytes.
    EXPECT_FALSE(store().SaveSettings());
    EXPECT_EQ(testing::readFile(ini()), damaged);
    EXPECT_EQ(events.messagesAt(EventLevel::Error),
              std::vector<std::string>{"Settings not saved: " + ini().string() +
                                       " has damaged lines and cannot be kept aside (every name "
                                       "for a copy of today is taken)."});

    events.clear();
    // Freeing the last name lets the save make its copy there, report it, and then drop the
    // damaged line.
    std::filesystem::remove(copyAside().string() + ".1000");
    EXPECT_TRUE(store().SaveSettings());
    EXPECT_EQ(testing::readFile(copyAside().string() + ".1000"), damaged);
    EXPECT_EQ(
        events.messagesAt(EventLevel::Error),
        std::vector<std::string>{"Settings file " + ini().string() +
                                 " had damaged lines: the file as it was is kept as " +
                                 copyAside().string() + ".1000, and this save leaves them out."});
    EXPECT_EQ(testing::readFile(ini()).find("word=x"), std::string::npos);
}

// A file that could not be read is never replaced by a save made from the
// defaults: not even once the owner has mended it, since what the program
// holds is still the defaults.
TEST_F(SettingsStoreTest, AFileThatCannotBeReadIsNeverWrittenOver) {
    // A FIFO in place of the file cannot be read. The store holds the defaults and refuses every
    // save until a later load reads the file.
    ASSERT_EQ(::mkfifo(ini().c_str(), 0600), 0);
    store().LoadSettings(kToday);
    EXPECT_EQ(store().AppSettings(), TDati{});
    const std::string refusal =
        "the settings file " + ini().string() +
        " could not be read at start-up, and a save would replace what it holds with the "
        "defaults; mend or replace it, then start the program again";
    EXPECT_EQ(store().saveRefusal(), refusal);
    store().reportUnreadTimes();
    EXPECT_EQ(events.messagesAt(EventLevel::Error),
              std::vector<std::string>{
                  "Settings file " + ini().string() +
                  " not used: it cannot be read (it is no regular file). The defaults are used, "
                  "and the file is left as it is: no settings are saved until it is mended or "
                  "replaced and the program started again."});

    events.clear();
    // The file is good again, but the store still holds the defaults plus edits. The save is
    // refused, and the mended file is kept.
    std::filesystem::remove(ini());
    const std::string mended = "[Main]\nPassword=web secret\n[Http]\nPort=8099\n";
    givenFile(mended);
    store().AppSettings().measTime = 5;
    EXPECT_FALSE(store().SaveSettings());
    EXPECT_EQ(testing::readFile(ini()), mended);
    EXPECT_EQ(events.messagesAt(EventLevel::Error),
              std::vector<std::string>{"Settings not saved: " + refusal + "."});

    // Only a new load that reads the file lifts the refusal.
    store().LoadSettings(kToday);
    EXPECT_EQ(store().saveRefusal(), "") << "read at last";
    EXPECT_TRUE(store().SaveSettings());
}

TEST_F(SettingsStoreTest, ASaveThatFailsIsReported) {
    store().AppSettings().measTime = 7;
    ASSERT_TRUE(store().SaveSettings());
    EXPECT_TRUE(events.messages().empty());

    // A directory at the .tmp sibling blocks the write, and the store reports the failure. The
    // reload shows the file on disk still holds the earlier save.
    std::filesystem::create_directory(ini().string() + ".tmp");
    store().AppSettings().measTime = 1;
    EXPECT_FALSE(store().SaveSettings());
    EXPECT_EQ(events.messages(), std::vector<std::string>{"Error writing settings file."});
    store().LoadSettings(kToday);
    EXPECT_EQ(store().AppSettings().measTime, 7);
}

}  // namespace
}  // namespace brevanto
