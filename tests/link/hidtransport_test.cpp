// The port over the unit's USB link, against a stand-in for its hidraw node:
// a SOCK_SEQPACKET socket bound at the node's path, which keeps report
// boundaries as hidraw does. The test plays the unit on the other end.
#include "link/hidtransport.h"

#include <stdlib.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>

#include "link/frames.h"
#include "link/hidframing.h"
#include "link/tcomm.h"
#include "support/fixtures.h"
#include "support/tempdir.h"

namespace brevanto {
namespace {

using Bytes = std::vector<uint8_t>;

// Reads and writes give up after this long rather than hang a broken test.
constexpr timeval kHangGuard{10, 0};

// The unit's side of the stand-in node.
class HidUnitStandIn {
public:
    // The path is copied into at most sun_path minus one bytes, so the value-initialised address
    // keeps its terminating zero. Failure to create, bind or listen throws, which fails the
    // fixture before any test body runs.
    explicit HidUnitStandIn(const std::filesystem::path& node) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        node.string().copy(address.sun_path, sizeof(address.sun_path) - 1);
        m_listener = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        if (m_listener < 0 ||
            ::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(m_listener, 4) != 0) {
            throw std::runtime_error("cannot bind the stand-in node");
        }
    }
    // Closes the accepted connection first, then the listening socket bound at the node path.
    ~HidUnitStandIn() {
        hangUp();
        ::close(m_listener);
    }
    HidUnitStandIn(const HidUnitStandIn&) = delete;
    HidUnitStandIn& operator=(const HidUnitStandIn&) = delete;

    // One write the port made, report number included.
    Bytes receive() {
        // A SOCK_SEQPACKET recv returns exactly one packet, that is one Write of the port. A
        // failed or timed-out recv leaves n negative, which yields an empty vector.
        Bytes packet(64);
        const ssize_t n = ::recv(peer(), packet.data(), packet.size(), 0);
        packet.resize(static_cast<size_t>(std::max<ssize_t>(0, n)));
        return packet;
    }
    void sendReport(const Bytes& report) {
        // MSG_NOSIGNAL turns a send to a closed peer into an error return instead of a SIGPIPE
        // that would end the test process.
        ASSERT_EQ(::send(peer(), report.data(), report.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(report.size()));
    }
    // The reply in 8-byte reports, the last padded with zeros.
    void sendReply(const Bytes& reply, size_t dropReport = SIZE_MAX) {
        // dropReport is the zero-based index of a report to leave unsent, to mimic a lost report.
        // For example, a 110-byte reply with index 13 skips the 14th report, the one holding the
        // CR. SIZE_MAX drops none.
        for (size_t at = 0, index = 0; at < reply.size(); at += kHidReportSize, ++index) {
            Bytes report(kHidReportSize, 0);
            std::copy_n(reply.begin() + static_cast<long>(at),
                        std::min(kHidReportSize, reply.size() - at), report.begin());
            if (index != dropReport) {
                sendReport(report);
            }
        }
    }
    void hangUp() {
        // Resetting to -1 lets the destructor call this again harmlessly, and makes the next
        // peer() accept a new connection.
        if (m_peer >= 0) {
            ::close(m_peer);
        }
        m_peer = -1;
    }

private:
    // The port connects on open; the unit takes the connection when it first
    // needs it.
    int peer() {
        if (m_peer < 0) {
            // accept4 blocks until the port has connected, so peer() must only be called after the
            // port is opened. Both timeouts bound every later recv and send by kHangGuard.
            m_peer = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            ::setsockopt(m_peer, SOL_SOCKET, SO_RCVTIMEO, &kHangGuard, sizeof(kHangGuard));
            ::setsockopt(m_peer, SOL_SOCKET, SO_SNDTIMEO, &kHangGuard, sizeof(kHangGuard));
        }
        return m_peer;
    }

    int m_listener = -1;
    int m_peer = -1;
};

Bytes mainValuesReply() {
    return testing::capturedReplies().at(0).bytes;
}

// Builds what the port is expected to write for up to 8 bytes of data: report number 0, the data,
// then zero padding to 9 bytes.
Bytes numbered(const Bytes& data) {
    Bytes report(kHidReportSize + 1, 0);  // report number 0, zero padding
    std::copy(data.begin(), data.end(), report.begin() + 1);
    return report;
}

// Returns the byte count Write reports, or -1 once the link is lost.
int send(TComm& comm, std::string_view command) {
    const auto frame = commandFrame(command);
    return comm.Write(frame.data(), static_cast<int>(frame.size()));
}

class HidTransportTest : public ::testing::Test {
protected:
    void open() {
        // The line settings are passed as for a serial port; for a HID node they configure
        // nothing.
        comm.Open(node.string(), 2400, 8, 0, 1);
        ASSERT_EQ(comm.LastError(), 0);
        ASSERT_TRUE(comm.IsOpen());
    }

    testing::TempDir dir;
    std::filesystem::path node = dir / "hidraw0";
    HidUnitStandIn unit{node};
    TComm comm;
};

// The 8-byte frame fits one report. ReadStream stops at the reply's CR after 110 bytes, so the
// queued NAK report stays unread until Purge discards it, and the next Read returns 0.
TEST_F(HidTransportTest, AMainValuesExchangeEndsAtTheReplysCr) {
    open();
    EXPECT_EQ(comm.DevicePath(), node.string());
    ASSERT_EQ(send(comm, "QPIGS"), 8);
    EXPECT_EQ(unit.receive(), numbered(commandFrame("QPIGS")));

    unit.sendReply(mainValuesReply());
    unit.sendReport({'(', 'N', 'A', 'K', 's', 's', 0x0D, 0});  // no part of this reply
    std::array<uint8_t, 200> buffer{};
    ASSERT_EQ(comm.ReadStream(buffer.data(), 200), 110);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 110), mainValuesReply());

    comm.Purge();
    EXPECT_EQ(comm.Read(buffer.data(), 5), 0) << "the purge takes what was left";
}

// 12 bytes split into two writes: the first 8 bytes, then the last 4 with zero padding.
TEST_F(HidTransportTest, ACommandLongerThanAReportGoesOutInWholeReports) {
    open();
    const Bytes setter = commandFrame("MUCHGC030");
    ASSERT_EQ(setter.size(), 12U);
    ASSERT_EQ(comm.Write(setter.data(), 12), 12);
    EXPECT_EQ(unit.receive(), numbered(Bytes(setter.begin(), setter.begin() + 8)));
    EXPECT_EQ(unit.receive(), numbered(Bytes(setter.begin() + 8, setter.end())));
}

// The 7-byte refusal arrives in one 8-byte report. Read(5) takes 5 bytes and the rest is kept, so
// the next read returns the last 2 bytes; the single padding byte after the CR is not counted.
TEST_F(HidTransportTest, ABoundedReadKeepsTheRestOfAReportForTheNextRead) {
    open();
    const Bytes refusal = replyFrame("NAK");
    ASSERT_EQ(refusal.size(), 7U);
    unit.sendReply(refusal);
    std::array<uint8_t, 5> buffer{};
    ASSERT_EQ(comm.Read(buffer.data(), 5), 5);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.end()), Bytes(refusal.begin(), refusal.begin() + 5));
    ASSERT_EQ(comm.Read(buffer.data(), 5), 2) << "the padding after the CR is no data";
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 2), Bytes(refusal.begin() + 5, refusal.end()));
}

// "xyz" after the CR is discarded, while the 0x00 before it is returned as data.
TEST_F(HidTransportTest, ZerosBeforeTheCrAreDataWhatFollowsItIsNot) {
    open();
    unit.sendReport({'(', 'B', 0x00, 0x12, 0x0D, 'x', 'y', 'z'});
    std::array<uint8_t, 200> buffer{};
    ASSERT_EQ(comm.ReadStream(buffer.data(), 200), 5);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 5), (Bytes{'(', 'B', 0x00, 0x12, 0x0D}));
}

// With the CR-bearing 14th report dropped, ReadStream returns the 104 bytes it has once nothing
// more arrives, rather than -1.
TEST_F(HidTransportTest, ALostReportLeavesAShortReplyOnceTheLinkFallsSilent) {
    open();
    unit.sendReply(mainValuesReply(), 13);
    std::array<uint8_t, 200> buffer{};
    EXPECT_EQ(comm.ReadStream(buffer.data(), 200), 104);
}

// Bytes already received are still read after the hang-up, with no loss reported yet. The next
// ReadStream finds the peer closed: it returns -1 and sets the loss reason and error, and later
// writes fail too. Close clears the reason.
TEST_F(HidTransportTest, TheUnitGoneIsALostLinkAfterWhatItSent) {
    open();
    unit.sendReply(replyFrame("B"));
    unit.hangUp();
    std::array<uint8_t, 200> buffer{};
    EXPECT_EQ(comm.Read(buffer.data(), 5), 5);
    EXPECT_TRUE(comm.LostReason().empty());
    EXPECT_EQ(comm.ReadStream(buffer.data(), 200), -1);
    EXPECT_EQ(comm.LostReason(), "device unplugged");
    EXPECT_NE(comm.LastError(), 0);
    EXPECT_EQ(send(comm, "QPIGS"), -1);
    comm.Close();
    EXPECT_TRUE(comm.LostReason().empty());
}

// A regular file stands for the node here: the stand-in socket has no inode
// that two openers share, and flock() locks the inode.
TEST(HidExclusiveTest, ANodeHeldByAnotherOpenIsBusy) {
    testing::TempDir dir;
    const std::string node = (dir / "hidraw1").string();
    testing::writeFile(node, "");
    TComm holder;
    TComm other;
    EXPECT_EQ(other.PortProblem(node), 0);
    holder.Open(node, 2400, 8, 0, 1);
    ASSERT_EQ(holder.LastError(), 0);
    EXPECT_TRUE(holder.ConfigurationFailures().empty()) << "a HID node has no line to set";
    EXPECT_EQ(other.PortProblem(node), EBUSY);
    other.Open(node, 2400, 8, 0, 1);
    EXPECT_EQ(other.LastError(), TComm::kErrorOpenFailed);
    EXPECT_EQ(other.OpenProblem(), EBUSY);
    holder.Close();
    EXPECT_EQ(other.PortProblem(node), 0);
}

// The tests' stand-in tree, named as the program takes it from the
// environment, for the span of one test.
class StandInTree {
public:
    explicit StandInTree(const testing::TempDir& dir) {
        ::setenv("BREVANTO_HIDRAW_SYSFS", (dir / "sys").c_str(), 1);
        ::setenv("BREVANTO_DEV_DIR", dir.path().c_str(), 1);
    }
    // Unsetting both variables keeps later tests off this test's temporary tree.
    ~StandInTree() {
        ::unsetenv("BREVANTO_HIDRAW_SYSFS");
        ::unsetenv("BREVANTO_DEV_DIR");
    }
};

TEST_F(HidTransportTest, TheUnitIsFoundByItsUsbIds) {
    std::filesystem::create_directories(dir / "sys/hidraw0/device");
    testing::writeFile(dir / "sys/hidraw0/device/uevent",
                       "HID_ID=0003:00000665:00005161\nHID_UNIQ=SER-A\n");
    // The tree must be in place before any hid: name is resolved, and must stay for the Open
    // below.
    const StandInTree tree(dir);

    // An unknown serial gives ENOENT and a malformed name gives EINVAL, without opening anything.
    EXPECT_EQ(comm.PortProblem("hid:0665:5161:SER-B"), ENOENT);
    EXPECT_EQ(comm.PortProblem("hid:0665"), EINVAL);
    comm.Open("hid:0665:5161:SER-A", 2400, 8, 0, 1);
    ASSERT_EQ(comm.LastError(), 0);
    // DevicePath reports the hid: name as given, not the node it resolved to.
    EXPECT_EQ(comm.DevicePath(), "hid:0665:5161:SER-A");
    ASSERT_EQ(send(comm, "QMOD"), 7);
    EXPECT_EQ(unit.receive(), numbered(commandFrame("QMOD")));
}

}  // namespace
}  // namespace brevanto
