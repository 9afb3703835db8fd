/*
 * Tests SettingsFile, which reads an INI file into TDati plus port overrides, damaged lines and a
 * problem text. It also writes TDati back and copies a damaged file aside. Each check builds a
 * fresh SettingsFile over a file in a temporary directory, so every read starts from what is on
 * disk. A write must keep what the program does not own: unknown sections, comments, line ends and
 * symlinks. A failing write must leave the file untouched. A file with damaged lines may be
 * rewritten only once keepDamaged has copied its current bytes aside.
 */
#include "store/settingsfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <type_traits>
#include <variant>

#include <gtest/gtest.h>

#include "link/portmap.h"
#include "store/settingskeys.h"
#include "support/tempdir.h"

namespace brevanto {
namespace {

using testing::TempDir;

// Dates come day first with dots, and times as hours, minutes and seconds. The timer keys below
// are written and read in this time form.
DateTimeFormat testFormat() {
    return DateTimeFormat("%d.%m.%Y", "%H:%M:%S");
}

// Every accessor builds its value afresh, so file() holds no state between calls. A write and the
// read after it meet only through the disk.
class SettingsFileTest : public ::testing::Test {
protected:
    std::filesystem::path ini() const { return m_dir / "brevanto.INI"; }
    SettingsFile file() const { return SettingsFile(ini(), testFormat()); }
    // Writes the given text as the whole file, then loads it. Only the settings are kept; the
    // overrides, damage and problem are dropped.
    TDati readBack(std::string_view contents) const {
        testing::writeFile(ini(), contents);
        return file().read().settings;
    }

    TempDir m_dir;
};

// These are the exact bytes a first save of the defaults produces. Section and key order are
// fixed, lines end in a bare LF, and an empty text is written as nothing after the equals sign.
// Any change to a default or to the order shows up here.
const char* const kNewFileWithDefaults =
    "[Main]\nMeasTime=2\nUpdateLog=2\nRefreshWeb=1\nCOM PORT=COM1\nCOM PORT index=1\n"
    "AutoSearch=1\nBaud rate=2400\nPassword=\nExt view=1\nAutoConnect=0\nAutoReConnect=0\n"
    "\n[Mail]\nAuthRequired=0\nUsername=\nPassword=\nSMTP=\nPort=25\nAddress=\nUrl Proxy=\n"
    "Port Proxy=80\nProxyRequired=0\nUseinternal=0\n"
    "\n[Http]\nPort=8080\nTitle=Welcome to Home server\nReqByWeb=0\n"
    "\n[Timer]\nA=0\nB=0\nC=0\nD=0\nAnext=0\nBnext=0\nCnext=0\nDnext=0\n"
    "A input=0\nB input=0\nC input=0\nD input=0\n"
    "Time A ON=00:00:00\nTime B ON=00:00:00\nTime C ON=00:00:00\nTime D ON=00:00:00\n"
    "Time A OFF=00:00:00\nTime B OFF=00:00:00\nTime C OFF=00:00:00\nTime D OFF=00:00:00\n"
    "\n[BasicInfo]\nAC Voltage=AC Voltage\nAC Frequency=AC Frequency\n"
    "PV Input Voltage=PV Input Voltage\nPV Input Corrent=PV Input Corrent\n"
    "Battery Voltage=Battery Voltage\nBattery Capacity=Battery Capacity\n"
    "Charging Current=Charging Current\nDischarge Current=Discharge Current\n"
    "Output Frequency=Output Frequency\nOutput Voltage=Output Voltage\n"
    "Output Apparent Power=Output Apparent Power\nOutput Active Power=Output Active Power\n"
    "Load Percent=Load Percent\nInverter Heat Sink temperature=Inverter HS Temperature\n"
    "Bus Voltage=Bus Voltage\n"
    "\n[ComputedInfo]\nAux1=Solar Energy (24h)\nAux2=Solar Power\nAux3=Line Energy (app)\n"
    "Aux4=Line Energy (act)\nAux5=[A]Total Solar Energy\nAux6=[B]Total Line Energy\n"
    "UnitAux1=kWh\nUnitAux2=W\nUnitAux3=kWh\nUnitAux4=kWh\nUnitAux5=kWh\nUnitAux6=kWh\n"
    "\n[Trigger]\nOut 1=0\nOut 2=0\nOut 3=0\nOut 4=0\nOut 5=0\nErr=0\n"
    "\n[Log]\nFrequency=0\nEachMonth=0\n"
    "\n[LogIn]\nLogComputed=1\nLogBasic=1\nLogEvent=1\nLogEnergy=1\n"
    "\n[Condition]\ninput=0\noutput=0\nTime=0\nForceON=0\n"
    "\n[REBOOT]\nReboot=0\n"
    "\n[MQTT]\nEnabled=0\nHost=\nPort=1883\nUsername=\nPassword=\nTLS=0\nTopic=brevanto\n"
    "Discovery=1\n"
    "DiscoveryPrefix=homeassistant\n"
    "\n[Notify]\nNtfyUrl=\nNtfyToken=\nNtfyTopics=faults,warnings,line,silent\nWebhookUrl=\n"
    "WebhookTopics=faults,warnings,line,silent\nTelegramToken=\nTelegramChatId=\n"
    "TelegramTopics=faults,warnings,line,silent\nSilentMinutes=10\n"
    "\n[Control]\nEnabled=0\nDailyWriteLimit=20\nPriorityCodes=standard\nTimeRule=0\n"
    "TimeRuleFrom=18:00\nTimeRuleTo=07:00\nTimeRuleInside=SBU\nTimeRuleOutside=Solar first\n"
    "VoltageRule=0\nVoltageRuleAbove=52.0\nVoltageRuleBelow=47.0\nVoltageRuleAbovePriority=SBU\n"
    "VoltageRuleBelowPriority=Utility first\nHttpsPort=8443\nCertificateFile=\nKeyFile=\n";

// A missing file is neither damage nor a problem: it reads as the defaults. Writing the defaults
// then creates it byte for byte as above.
TEST_F(SettingsFileTest, WithoutAFileEveryKeyHasItsDefault) {
    EXPECT_EQ(file().read().settings, TDati{});
    ASSERT_TRUE(file().write(TDati{}));
    EXPECT_EQ(testing::readFile(ini()), kNewFileWithDefaults);
}

// A value for the n-th key unlike its default and, but for flags, unlike
// every other key's; texts that only quoting keeps whole come in turn.
template <typename T>
T otherValue(const SettingField<T>& field, int n) {
    // Integers move by 100 plus n, so key 3 with default 2 gets 105. Keys that share a default
    // never collide.
    if constexpr (std::is_same_v<T, std::int32_t>) {
        return field.defaultValue + 100 + n;
    } else if constexpr (std::is_same_v<T, bool>) {
        return !field.defaultValue;
    } else if constexpr (std::is_same_v<T, std::string>) {
        // The five shapes come in turn: plain, leading space, trailing space, quoted, and one with
        // an equals sign, a semicolon and a non-ASCII letter. Key 7 takes shape 2 and becomes
        // trailing 7 followed by a space.
        const char* const shapes[] = {"text %", " leading %", "trailing % ", "\"%\"", "% = ; é"};
        std::string text = shapes[n % 5];
        text.replace(text.find('%'), 1, std::to_string(n));
        return text;
    } else {
        // Only the time of day is set, and the date stays empty. Key 12 gives 13:12:24, since 1 +
        // 12 % 23 = 13 and 7 * 12 % 60 = 24.
        return LocalDateTime{{}, TimeOfDay{1 + n % 23, n % 60, (7 * n) % 60}};
    }
}

// key.field is a variant over SettingField types. visit picks the one this key holds and assigns
// through its of(), which yields a reference into settings.
void setOtherValue(TDati& settings, const SettingKey& key, int n) {
    std::visit([&](const auto& field) { field.of(settings) = otherValue(field, n); }, key.field);
}

TEST_F(SettingsFileTest, SavingAndReloadingKeepsEveryKey) {
    TDati changed;
    int n = 0;
    // Each key gets its own n, so texts and times differ from key to key. A mix-up between two
    // keys then fails the comparison.
    for (const SettingKey& key : settingKeys()) {
        setOtherValue(changed, key, n++);
    }
    ASSERT_TRUE(file().write(changed));
    EXPECT_EQ(file().read().settings, changed);
}

TEST_F(SettingsFileTest, EachKeyHasAFieldOfItsOwn) {
    const auto keys = settingKeys();
    // Changing key i alone must change TDati and leave every other key at its default. Two keys
    // bound to one field fail here, and the message names both.
    for (size_t i = 0; i < keys.size(); ++i) {
        TDati settings;
        setOtherValue(settings, keys[i], static_cast<int>(i));
        EXPECT_NE(settings, TDati{}) << keys[i].key;
        for (size_t j = 0; j < keys.size(); ++j) {
            if (j == i) {
                continue;
            }
            std::visit(
                [&](const auto& field) {
                    EXPECT_EQ(field.in(settings), field.defaultValue)
                        << keys[i].section << "/" << keys[i].key << " changes " << keys[j].key;
                },
                keys[j].field);
        }
    }
}

// Files from before the broker came load as they always did, and gain the
// section, at its defaults, when next written.
TEST_F(SettingsFileTest, AFileWithoutTheMqttSectionLoadsAsBefore) {
    // The file holds only two keys, so every MQTT key comes from its default. The port stays text.
    const TDati settings = readBack("[Main]\nMeasTime=4\n[Http]\nPort=8099\n");
    EXPECT_EQ(settings.measTime, 4);
    EXPECT_FALSE(settings.mqttEnabled);
    EXPECT_EQ(settings.mqttPort, "1883");
    EXPECT_EQ(settings.mqttTopic, "brevanto");
    EXPECT_TRUE(settings.mqttDiscovery);
    // The write adds the MQTT section at its defaults and keeps the Http port that was read from
    // the file.
    ASSERT_TRUE(file().write(settings));
    const std::string written = testing::readFile(ini());
    EXPECT_NE(written.find("\n[MQTT]\nEnabled=0\n"), std::string::npos) << written;
    EXPECT_NE(written.find("[Http]\nPort=8099\n"), std::string::npos);
}

TEST_F(SettingsFileTest, TheMqttSectionReadsItsValuesAndKeepsItsTextsAsTyped) {
    // Texts are kept as typed, with no check that they make sense, so a port that is no number
    // still loads.
    const TDati settings = readBack(
        "[MQTT]\nEnabled=1\nHost=broker.lan\nPort=eighteen\nUsername=solar\n"
        "Password=s3cret\nTLS=1\nTopic=cabin/roof\nDiscovery=0\n");
    EXPECT_TRUE(settings.mqttEnabled);
    EXPECT_EQ(settings.mqttHost, "broker.lan");
    EXPECT_EQ(settings.mqttPort, "eighteen") << "kept as typed; the client refuses it";
    EXPECT_EQ(settings.mqttUsername, "solar");
    EXPECT_EQ(settings.mqttPassword, "s3cret");
    EXPECT_TRUE(settings.mqttTls);
    EXPECT_EQ(settings.mqttTopic, "cabin/roof");
    EXPECT_FALSE(settings.mqttDiscovery);
}

TEST_F(SettingsFileTest, AFlagIsSetWhenItsIntegerIsNotZero) {
    // Stored text that does not read as an integer sets the flag, empty text included. Only a form
    // that reads as zero clears it.
    const std::pair<std::string_view, bool> cases[] = {
        {"0", false}, {"abc", true}, {"2", true}, {"", true}, {"$0", false}};
    for (const auto& [stored, expected] : cases) {
        const std::string contents = "[Main]\nAutoSearch=" + std::string(stored) + "\n";
        EXPECT_EQ(readBack(contents).autoSearch, expected) << stored;
    }
}

TEST_F(SettingsFileTest, WhatDoesNotReadTakesItsDefaultSilently) {
    // A bad value costs only its own key. An integer with a fraction is refused rather than cut to
    // its whole part, and an hour past 23 is refused. A good time in the same section still reads.
    const TDati settings = readBack(
        "[Main]\nMeasTime=fast\nBaud rate=9600.5\n[Timer]\nTime A ON=half past eight\n"
        "Time B OFF=25:00:00\nTime C ON=07:45:00\n[LogIn]\nLogEvent=off\n");
    EXPECT_EQ(settings.measTime, 2);
    EXPECT_EQ(settings.baudRate, 2400);
    EXPECT_EQ(settings.timeOn[0].time, TimeOfDay{});
    EXPECT_EQ(settings.timeOff[1].time, TimeOfDay{});
    EXPECT_EQ(settings.timeOn[2].time, (TimeOfDay{7, 45, 0}));
    EXPECT_TRUE(settings.logEvent);
}

TEST_F(SettingsFileTest, ReadsAFileAsWindowsToolsWriteIt) {
    // Lines end in CR LF, section and key names differ in case, and spaces surround the equals
    // sign. The title is quoted, and a label holds a lone byte outside UTF-8. The file also opens
    // with a three-byte prefix before the first section.
    const TDati settings = readBack(
        "\xEF\xBB\xBF"
        "[MAIN]\r\n"
        "meastime = 7\r\n"
        "com port = COM3\r\n"
        "autosearch = 0\r\n"
        "[Http]\r\n"
        "TITLE = \"Casa al mare\"\r\n"
        "[BasicInfo]\r\n"
        "AC Voltage = Tensione \xB0"
        "C\r\n"
        "[Timer]\r\n"
        "time a on = 6:05:00\r\n");
    EXPECT_EQ(settings.measTime, 7);
    EXPECT_EQ(settings.comPort, "COM3");
    EXPECT_FALSE(settings.autoSearch);
    EXPECT_EQ(settings.title, "Casa al mare");
    // The lone byte comes back as a two-byte UTF-8 sequence, so the label is held as UTF-8.
    EXPECT_EQ(settings.basicLabels[0],
              "Tensione \xC2\xB0"
              "C");
    // An hour of one digit is accepted.
    EXPECT_EQ(settings.timeOn[0].time, (TimeOfDay{6, 5, 0}));
    // No [LogIn] section: the defaults.
    EXPECT_TRUE(settings.logBasic && settings.logComputed && settings.logEvent &&
                settings.logEnergy);
}

// True when each LF follows a CR and each CR precedes an LF. For example, a\r\nb\n fails at its
// last LF, and text ending in a lone CR fails too. Empty text passes.
bool everyLineEndsInCrLf(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const bool strayLf = text[i] == '\n' && (i == 0 || text[i - 1] != '\r');
        const bool strayCr = text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n');
        if (strayLf || strayCr) {
            return false;
        }
    }
    return true;
}

TEST_F(SettingsFileTest, KeepsTheLineEndsOfTheFileItRewrites) {
    // A file written with CR LF is rewritten with CR LF, while a new file gets bare LFs.
    testing::writeFile(ini(), "[Main]\r\nMeasTime=3\r\n");
    ASSERT_TRUE(file().write(file().read().settings));
    EXPECT_TRUE(everyLineEndsInCrLf(testing::readFile(ini())));
    EXPECT_EQ(file().read().settings.measTime, 3);
}

TEST_F(SettingsFileTest, KeepsPortsAndSectionsItDoesNotKnow) {
    // Port keys match in any case and map COM numbers to device paths. LPT1 is no COM port: it
    // stays out of the overrides but stays in the file.
    testing::writeFile(
        ini(),
        "[Ports]\ncom3 = /dev/serial/by-id/inverter\nCOM30=/dev/ttyX\nLPT1=/dev/lp0\n"
        "[Plugins]\n; by hand\ncolour=blue\n");
    const LoadedSettings loaded = file().read();
    const std::map<int, std::string> expected{{3, "/dev/serial/by-id/inverter"}, {30, "/dev/ttyX"}};
    EXPECT_EQ(loaded.portOverrides, expected);
    EXPECT_EQ(PortMap(loaded.portOverrides).devicePath(3), "/dev/serial/by-id/inverter");

    // The rewrite drops the spaces around the equals sign but keeps each key's case. The unknown
    // section keeps its comment and gains a blank line after its header.
    ASSERT_TRUE(file().write(loaded.settings));
    const std::string text = testing::readFile(ini());
    EXPECT_NE(
        text.find("[Ports]\ncom3=/dev/serial/by-id/inverter\nCOM30=/dev/ttyX\nLPT1=/dev/lp0\n"),
        std::string::npos);
    EXPECT_NE(text.find("[Plugins]\n\n; by hand\ncolour=blue\n"), std::string::npos);
    EXPECT_EQ(file().read().portOverrides, expected);
}

// Keeps the permission bits only. If stat fails, the zeroed struct gives 0, which fails any check
// against 0600.
mode_t modeOf(const std::filesystem::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

TEST_F(SettingsFileTest, TheFileIsForItsOwnerOnly) {
    // A new file and one that had been opened to others both end up readable and writable by the
    // owner alone.
    ASSERT_TRUE(file().write(TDati{}));
    EXPECT_EQ(modeOf(ini()), 0600u);

    std::filesystem::permissions(ini(), std::filesystem::perms(0644));
    ASSERT_TRUE(file().write(TDati{}));
    EXPECT_EQ(modeOf(ini()), 0600u);
}

TEST_F(SettingsFileTest, ALinkedFileStaysLinked) {
    const auto elsewhere = m_dir / "config.ini";
    testing::writeFile(elsewhere, "[Main]\nMeasTime=4\n");
    // The settings path becomes a symlink to another file. The write must update that file and
    // leave the link in place.
    std::filesystem::create_symlink(elsewhere, ini());
    TDati settings = file().read().settings;
    EXPECT_EQ(settings.measTime, 4);
    settings.measTime = 5;
    ASSERT_TRUE(file().write(settings));
    EXPECT_TRUE(std::filesystem::is_symlink(ini()));
    EXPECT_EQ(SettingsFile(elsewhere, testFormat()).read().settings.measTime, 5);
}

TEST_F(SettingsFileTest, AFileThatCannotBeWrittenIsLeftAsItWas) {
    const std::string before = "[Main]\nMeasTime=4\n";
    TDati changed;
    changed.measTime = 6;

    testing::writeFile(ini(), before);
    // A directory at the .tmp sibling makes the write fail before the file is touched, which shows
    // that the write goes through that sibling.
    std::filesystem::create_directory(ini().string() + ".tmp");
    EXPECT_FALSE(file().write(changed));
    EXPECT_EQ(testing::readFile(ini()), before);
    std::filesystem::remove(ini().string() + ".tmp");

    // When the parent is a regular file, the write fails instead of creating anything.
    const auto blocked = m_dir / "not-a-directory";
    testing::writeFile(blocked, "");
    EXPECT_FALSE(SettingsFile(blocked / "brevanto.INI", testFormat()).write(changed));

    // When the settings path is itself a directory, the write fails and the directory stays.
    std::filesystem::remove(ini());
    std::filesystem::create_directory(ini());
    EXPECT_FALSE(file().write(changed));
    EXPECT_TRUE(std::filesystem::is_directory(ini()));
}

TEST_F(SettingsFileTest, WhatIsNoSettingsFileLoadsAsDefaults) {
    // An integer and a time of 1 << 20 digits each are too long to read. They take their defaults,
    // and no damage is reported.
    const std::string megabyteOfDigits(1 << 20, '7');
    // Binary bytes with NULs in the first line, followed by ordinary settings text.
    constexpr char kElf[] =
        "\x7F"
        "ELF\x02\x01\x01\0\0\0[Main]\nMeasTime=7\n";
    // sizeof counts the literal's closing NUL. Subtracting one drops only that NUL and keeps the
    // NULs inside.
    const std::string binary(kElf, sizeof kElf - 1);
    // A file that is no settings file at all is damage all over: said, and
    // not written over before it is kept aside.
    const std::pair<std::string, std::vector<int>> cases[] = {
        {"", {}},
        {"; only a comment\n", {}},
        {binary, {1}},
        {"This is a shopping list.\nMilk, bread.\n", {1, 2}},
        {"\x89PNG\r\n\x1A\n garbage = \xFF\xFE\n", {1, 2}},
        {"[Main]\nMeasTime=" + megabyteOfDigits + "\nTime A ON=" + megabyteOfDigits + "\n", {}},
    };
    for (const auto& [contents, damagedLines] : cases) {
        // Only the first 20 bytes go into a failure message, which keeps the megabyte case
        // readable.
        EXPECT_EQ(readBack(contents), TDati{}) << contents.substr(0, 20);
        EXPECT_EQ(file().read().damagedLines, damagedLines) << contents.substr(0, 20);
        EXPECT_EQ(file().read().problem, "") << contents.substr(0, 20);
        if (!damagedLines.empty()) {
            EXPECT_FALSE(file().write(TDati{})) << contents.substr(0, 20);
            EXPECT_EQ(testing::readFile(ini()), contents);
        }
    }
    // A folder is a problem, not damage: the read gives the defaults and states why.
    std::filesystem::remove(ini());
    std::filesystem::create_directory(ini());
    EXPECT_EQ(file().read().settings, TDati{});
    EXPECT_EQ(file().read().problem, "it cannot be read (it is a folder)");
}

// An owner's file: the ports, three passwords, the servers, and a section
// of another program's.
const std::vector<std::string> kOwnersLines = {
    "; Brevanto on the cabin's board",
    "[Ports]",
    "COM3=/dev/serial/by-id/inverter",
    "[Main]",
    "MeasTime=1",
    "COM PORT=COM3",
    "Password=web secret",
    "AutoSearch=0",
    "[Mail]",
    "Password=mail secret",
    "SMTP=smtp.example.org",
    "[Http]",
    "Port=8099",
    "Title=Cabin",
    "[MQTT]",
    "Host=broker.lan",
    "Password=mqtt secret",
    "[Plugins]",
    "colour=blue",
};

// Puts an LF between lines and last after the final one. An empty last leaves the final line
// unended, as in a cut file.
std::string joined(const std::vector<std::string>& lines, std::string_view last = "\n") {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        text += lines[i];
        text += i + 1 < lines.size() ? "\n" : last;
    }
    return text;
}

// Wraps both strings in LFs so that only a whole line matches, first and last lines included.
// Port=80 therefore does not match inside Port=8099.
bool holdsLine(std::string_view text, const std::string& line) {
    return ("\n" + std::string(text) + "\n").find("\n" + line + "\n") != std::string::npos;
}

using namespace std::string_literals;

// Damage among the owner's lines: every setting but what the damaged line
// held keeps its value, the file is kept aside as it was, and the save
// keeps every other line and leaves the damaged one out.
TEST_F(SettingsFileTest, DamageCostsOnlyTheDamagedLines) {
    // The clean file is loaded first, because its settings are what each damaged version must
    // still load.
    testing::writeFile(ini(), joined(kOwnersLines));
    const LoadedSettings owners = file().read();
    ASSERT_EQ(owners.settings.httpPort, "8099");
    ASSERT_EQ(owners.settings.webPassword, "web secret");
    ASSERT_EQ(owners.settings.smtpHost, "smtp.example.org");

    struct Case {
        const char* what;
        std::string damage;
        // Where it goes: before this line of the owner's, or at the end
        // without a line end.
        size_t before;
    };
    const Case cases[] = {
        {"a NUL in one line", "RefreshWeb=\0\0"s, 5},
        {"a block of NULs that ran over lines", "Ext vi"s + std::string(4096, '\0') + "ew=0", 8},
        {"bytes that are no text", "Title=\x81\x8D\x8F", 13},
        {"a line without \"=\"", "UpdateLog 4", 6},
        {"a cut last line", "shap", kOwnersLines.size()},
    };
    const LocalDate date{2026, 12, 13};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines = kOwnersLines;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(c.before), c.damage);
        // At the end the damage becomes the last line and gets no LF, so the file ends mid-line.
        const bool last = c.before == kOwnersLines.size();
        const std::string damaged = joined(lines, last ? "" : "\n");
        testing::writeFile(ini(), damaged);

        const LoadedSettings loaded = file().read();
        EXPECT_EQ(loaded.damagedLines, std::vector<int>{static_cast<int>(c.before) + 1});
        EXPECT_EQ(loaded.settings, owners.settings);
        EXPECT_EQ(loaded.portOverrides, owners.portOverrides);
        EXPECT_EQ(loaded.problem, "");

        // The copy is named after the file and the given day. It must hold the damaged bytes
        // before the write below is allowed.
        const DamagedCopy copy = file().keepDamaged(date);
        ASSERT_EQ(copy.path, m_dir / "brevanto.INI.damaged-2026-12-13");
        EXPECT_EQ(testing::readFile(copy.path), damaged);
        // The write succeeds only because keepDamaged ran first. It drops the damaged line and
        // keeps every line of the owner's, the unknown section and the comment included.
        ASSERT_TRUE(file().write(loaded.settings));
        const std::string written = testing::readFile(ini());
        for (const std::string& line : kOwnersLines) {
            EXPECT_TRUE(holdsLine(written, line)) << line << " is not in\n" << written;
        }
        EXPECT_EQ(written.find(c.damage), std::string::npos);
        EXPECT_TRUE(file().read().damagedLines.empty());
        EXPECT_EQ(file().read().settings, owners.settings);
        // Removing the copy lets the next case be named on the same day without a suffix.
        std::filesystem::remove(copy.path);
    }
}

// The damaged line held a key: that key alone takes its default, and the
// save writes the default in place of the damaged line.
TEST_F(SettingsFileTest, AKeyOnADamagedLineTakesItsDefault) {
    std::vector<std::string> lines = kOwnersLines;
    lines[6] = "Password=web\0secret"s;
    testing::writeFile(ini(), joined(lines));
    TDati expected = file().read().settings;
    EXPECT_EQ(file().read().damagedLines, std::vector<int>{7});
    EXPECT_EQ(expected.webPassword, "");
    // With the password put back by hand, the expected settings must equal a clean load, which
    // proves no other key moved.
    expected.webPassword = "web secret";
    testing::writeFile(ini(), joined(kOwnersLines));
    EXPECT_EQ(file().read().settings, expected) << "every other key as the owner set it";
}

TEST_F(SettingsFileTest, TheDamagedFileIsKeptAsideUnderANameOfItsOwn) {
    const std::string damaged = "[Main]\nMeasTime=4\nPass\0word=x\n"s;
    testing::writeFile(ini(), damaged);
    // An unrelated file already holds the day's name.
    const auto taken = m_dir / "brevanto.INI.damaged-2027-03-04";
    testing::writeFile(taken, "an earlier copy");

    // With the plain name taken, the next name gets the suffix .2. The other file is not
    // overwritten, and the copy is readable by the owner alone, like the settings file.
    const DamagedCopy copy = file().keepDamaged({2027, 3, 4});
    EXPECT_EQ(copy.path, m_dir / "brevanto.INI.damaged-2027-03-04.2");
    EXPECT_EQ(testing::readFile(copy.path), damaged);
    EXPECT_EQ(modeOf(copy.path), 0600u) << "it holds the passwords";
    EXPECT_EQ(testing::readFile(taken), "an earlier copy");

    // The same damage found again, on another day: the copy there is named.
    EXPECT_EQ(file().keepDamaged({2027, 3, 5}).path, copy.path);
    // When the same bytes are found on a later day, they are not copied again. The earlier copy's
    // path comes back and no new name is made.
    EXPECT_FALSE(std::filesystem::exists(m_dir / "brevanto.INI.damaged-2027-03-05"));

    testing::writeFile(ini(), "[Main]\nMeasTime=4\n");
    // An empty path with an empty failure means there is nothing to keep, as opposed to a copy
    // that failed.
    const DamagedCopy none = file().keepDamaged({2027, 3, 4});
    EXPECT_TRUE(none.path.empty() && none.failure.empty());
}

TEST_F(SettingsFileTest, ADamagedFileThatIsNotKeptAsideIsNotWritten) {
    const std::string damaged = "[Main]\nMeasTime=4\nPass\0word=x\n"s;
    testing::writeFile(ini(), damaged);
    // The file has not been kept aside yet, so the write refuses and leaves the damaged bytes in
    // place.
    EXPECT_FALSE(file().write(TDati{}));
    EXPECT_EQ(testing::readFile(ini()), damaged);

    // Kept aside, and then changed again: those bytes are kept nowhere.
    file().keepDamaged({2026, 12, 13});
    // The copy holds the old bytes. The line added after it means the current bytes are in no
    // copy, so the write is refused again.
    const std::string changed = damaged + "\x01\n";
    testing::writeFile(ini(), changed);
    EXPECT_FALSE(file().write(TDati{}));
    EXPECT_EQ(testing::readFile(ini()), changed);
}

TEST_F(SettingsFileTest, AnUnreadableFileLoadsAsDefaultsAndIsNotReplaced) {
    // Root reads any file whatever its mode, so this case cannot arise for it.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not stop root";
    }
    const std::string before = "[Main]\nMeasTime=7\n[Ports]\nCOM1=/dev/ttyUSB3\n";
    testing::writeFile(ini(), before);
    std::filesystem::permissions(ini(), std::filesystem::perms::none);
    EXPECT_EQ(file().read().settings, TDati{});
    EXPECT_FALSE(file().write(TDati{}));
    // Read permission is given back only so that the test can compare the bytes.
    std::filesystem::permissions(ini(), std::filesystem::perms::owner_read);
    EXPECT_EQ(testing::readFile(ini()), before);
}

TEST_F(SettingsFileTest, AFifoInPlaceOfTheFileDoesNotHang) {
    // A blocking open of a FIFO for reading waits for a writer. Both read and write must instead
    // return, with the defaults and a failure.
    ASSERT_EQ(::mkfifo(ini().c_str(), 0600), 0);
    EXPECT_EQ(file().read().settings, TDati{});
    EXPECT_FALSE(file().write(TDati{}));
}

TEST_F(SettingsFileTest, AMegabyteTextSurvivesSavingAndReloading) {
    TDati settings;
    // A title of 1 << 20 bytes must survive whole, with no cap on line length when writing or
    // reading.
    settings.title = std::string(1 << 20, 'x');
    ASSERT_TRUE(file().write(settings));
    EXPECT_EQ(file().read().settings.title, settings.title);
}

}  // namespace
}  // namespace brevanto
