// What each component reads of the settings record.
#include "store/componentsettings.h"

#include <gtest/gtest.h>

#include "store/settingsfile.h"

namespace brevanto {
namespace {

TEST(ComponentSettings, TheReadingsCarryTheNoteOfTheChosenRefresh) {
    const std::pair<std::int32_t, std::string_view> notes[] = {
        {0, " (Refresh = 1 sec.)"},  {1, " (Refresh = 2 sec.)"},  {3, " (Refresh = 5 sec.)"},
        {4, " (Refresh = 10 sec.)"}, {5, " (Refresh = 60 sec.)"}, {6, " (Refresh = manually)"},
        {7, " (Refresh = 1 sec.)"},  {-1, " (Refresh = 1 sec.)"}};
    for (const auto& [index, note] : notes) {
        TDati settings;
        settings.refreshWeb = index;
        settings.measTime = 5;
        const ReadingSettings reading = readingSettings(settings);
        EXPECT_EQ(reading.refreshNote, note) << index;
        EXPECT_EQ(reading.measTime, 5);
    }
}

// What the user wrote in the file reaches the connection, each key in its
// place, and a file without them connects as a new installation does.
TEST(ComponentSettings, TheConnectionTakesThePortAndItsFlagsFromTheFile) {
    const DateTimeFormat format{"%d.%m.%Y", "%H:%M:%S"};
    struct Case {
        const char* file;
        ConnectionSettings expected;
    };
    const Case cases[] = {
        {"[Main]\nCOM PORT=COM7\nCOM PORT index=7\nAutoSearch=0\nAutoReConnect=1\n",
         {"COM7", 7, false, true}},
        {"[Main]\nAutoSearch=1\nAutoReConnect=0\nCOM PORT=COM12\nCOM PORT index=12\n",
         {"COM12", 12, true, false}},
        {"", {"COM1", 1, true, false}},
    };
    for (const Case& c : cases) {
        const ConnectionSettings connection =
            connectionSettings(parseSettings(c.file, format).settings);
        EXPECT_EQ(connection.comPort, c.expected.comPort) << c.file;
        EXPECT_EQ(connection.comPortIndex, c.expected.comPortIndex) << c.file;
        EXPECT_EQ(connection.autoSearch, c.expected.autoSearch) << c.file;
        EXPECT_EQ(connection.autoReConnect, c.expected.autoReConnect) << c.file;
    }
}

}  // namespace
}  // namespace brevanto
