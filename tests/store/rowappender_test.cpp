// Rows on a disk that refuses them for a while: a full SD card, a file
// system remounted read-only. Nothing is dropped, nothing is reordered, and
// the owner reads one line for the spell and one for its end.
#include "store/rowappender.h"

#include <gtest/gtest.h>

#include "support/recordingeventsink.h"
#include "support/smalldisk.h"

namespace brevanto {
namespace {

using testing::readFile;
using Texts = std::vector<std::string>;

enum class Refusal { Full, ReadOnly };

class RowAppenderTest : public ::testing::TestWithParam<Refusal> {
protected:
    void SetUp() override {
        if (!disk.mounted()) {
            GTEST_SKIP() << disk.whyNot();
        }
    }
    void refuse() {
        if (GetParam() == Refusal::Full) {
            disk.fill();
        } else {
            disk.setReadOnly(true);
        }
    }
    void takeAgain() {
        if (GetParam() == Refusal::Full) {
            disk.freeSpace();
        } else {
            disk.setReadOnly(false);
        }
    }

    testing::SmallDisk disk{64 * 1024};
    testing::RecordingEventSink events;
    RowAppender rows{events, disk.path()};
};

TEST_P(RowAppenderTest, RowsTheDiskRefusesWaitAndFollowInOrderIntoTheirOwnDaysFile) {
    refuse();
    rows.append("7.csv", "23:59:58,1");
    rows.append("7.csv", "23:59:59,2");
    rows.append("8.csv", "00:00:00,3");  // the day changed meanwhile
    rows.append("8.csv", "00:00:01,4");
    rows.retry();
    EXPECT_EQ(rows.waiting(), 4U);
    const Texts refused = events.messagesAt(EventLevel::Error);
    ASSERT_EQ(refused.size(), 1U) << "one line for the spell";
    EXPECT_TRUE(refused[0].starts_with("Cannot save 7.csv: ")) << refused[0];

    takeAgain();
    rows.append("8.csv", "00:00:02,5");
    EXPECT_EQ(rows.waiting(), 0U);
    EXPECT_EQ(readFile(disk / "7.csv"), "23:59:58,1\r\n23:59:59,2\r\n");
    EXPECT_EQ(readFile(disk / "8.csv"), "00:00:00,3\r\n00:00:01,4\r\n00:00:02,5\r\n");
    EXPECT_EQ(events.messagesAt(EventLevel::Information),
              Texts{"The disk takes the logs again: 4 waiting rows are written."});
    EXPECT_EQ(events.messagesAt(EventLevel::Error).size(), 1U);
}

// The day change rewrites the whole file from its table: the rows that
// waited for it are in it then.
TEST_P(RowAppenderTest, AFileReplacedWholeOwesNoWaitingRow) {
    refuse();
    rows.append("7.csv", "23:59:59,1");
    rows.append("8.csv", "00:00:00,2");
    takeAgain();
    testing::writeFile(disk / "7.csv", "23:59:59,1\r\n");
    rows.replaced("7.csv");
    rows.retry();
    EXPECT_EQ(readFile(disk / "7.csv"), "23:59:59,1\r\n");
    EXPECT_EQ(readFile(disk / "8.csv"), "00:00:00,2\r\n");
}

INSTANTIATE_TEST_SUITE_P(Disks, RowAppenderTest,
                         ::testing::Values(Refusal::Full, Refusal::ReadOnly), [](const auto& info) {
                             return info.param == Refusal::Full ? "Full" : "ReadOnly";
                         });

}  // namespace
}  // namespace brevanto
