// The port over a network bridge, against a bridge on loopback that answers
// each command as the test scripts it, in a thread of its own.
#include "link/tcptransport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "link/frames.h"
#include "link/tcomm.h"
#include "support/fixtures.h"

namespace brevanto {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

// Well under the line's 220 ms of silence, which would end a reply.
constexpr auto kSegmentGap = 30ms;

// A loopback socket bound to a port of the system's choosing.
int boundSocket(int& port) {
    // Port 0 in the address lets bind choose a free port, and getsockname then reads back the one
    // it chose.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("cannot bind a loopback socket");
    }
    port = ntohs(address.sin_port);
    return fd;
}

std::string bridgeName(int port) {
    return "tcp://127.0.0.1:" + std::to_string(port);
}

// It accepts a single connection and answers the Nth command read with the Nth script entry.
// Commands beyond the script are recorded but get nothing.
class LoopbackBridge {
public:
    // What the bridge does with one command it reads.
    struct Answer {
        std::chrono::milliseconds delay{0};
        // Segments are sent one after another with a kSegmentGap pause between them.
        std::vector<Bytes> segments;  // none: the command is lost
        // Close ends the connection politely once the segments are sent, and Reset ends it with a
        // reset.
        enum class End { Stay, Close, Reset } end = End::Stay;
    };

    explicit LoopbackBridge(std::vector<Answer> script) : m_script(std::move(script)) {
        m_listener = boundSocket(m_port);
        if (::listen(m_listener, 4) != 0) {
            throw std::runtime_error("cannot listen");
        }
        m_thread = std::thread([this] { serve(); });
    }
    // Shutting the listener down wakes a pending accept, and shutting the connection down wakes a
    // pending recv, so serve returns and join cannot hang. The mutex is taken because serve sets
    // and clears m_connection.
    ~LoopbackBridge() {
        {
            std::lock_guard lock(m_mutex);
            ::shutdown(m_listener, SHUT_RDWR);
            if (m_connection >= 0) {
                ::shutdown(m_connection, SHUT_RDWR);
            }
        }
        m_thread.join();
        ::close(m_listener);
    }
    LoopbackBridge(const LoopbackBridge&) = delete;
    LoopbackBridge& operator=(const LoopbackBridge&) = delete;

    std::string name() const { return bridgeName(m_port); }
    std::vector<Bytes> commands() const {
        std::lock_guard lock(m_mutex);
        return m_commands;
    }

private:
    // Only the first connection is ever accepted. A failed accept, as at shutdown, ends serving.
    void serve() {
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            return;
        }
        {
            std::lock_guard lock(m_mutex);
            m_connection = connection;
        }
        // next counts the commands read and picks the script entry for each one.
        for (size_t next = 0; readCommand(connection); ++next) {
            // When answer reports a closed end, the loop stops and the connection is closed below.
            if (next < m_script.size() && !answer(connection, m_script[next])) {
                break;
            }
        }
        std::lock_guard lock(m_mutex);
        ::close(connection);
        m_connection = -1;
    }

    // Reads up to a CR and records the command; false at the end.
    bool readCommand(int connection) {
        // The command is read one byte at a time, so a reply is never sent before its whole
        // command, up to the CR, has arrived.
        Bytes command;
        uint8_t byte = 0;
        while (::recv(connection, &byte, 1, 0) == 1) {
            command.push_back(byte);
            if (byte == kCarriageReturn) {
                std::lock_guard lock(m_mutex);
                m_commands.push_back(command);
                return true;
            }
        }
        return false;
    }

    // False once the connection is closed.
    bool answer(int connection, const Answer& answer) {
        std::this_thread::sleep_for(answer.delay);
        for (size_t i = 0; i < answer.segments.size(); ++i) {
            if (i > 0) {
                std::this_thread::sleep_for(kSegmentGap);
            }
            const Bytes& segment = answer.segments[i];
            ::send(connection, segment.data(), segment.size(), MSG_NOSIGNAL);
        }
        if (answer.end == Answer::End::Reset) {
            // A zero linger makes the close below send a reset instead of a normal end.
            const linger abort{1, 0};  // closes with a reset, not a goodbye
            ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
        }
        return answer.end == Answer::End::Stay;
    }

    const std::vector<Answer> m_script;
    int m_listener = -1;
    int m_port = 0;
    mutable std::mutex m_mutex;
    int m_connection = -1;
    std::vector<Bytes> m_commands;
    std::thread m_thread;
};

using Answer = LoopbackBridge::Answer;

// The first captured reply, which the tests read as a 110-byte main-values frame.
Bytes mainValuesReply() {
    return testing::capturedReplies().at(0).bytes;
}

Answer wholeReply() {
    return {.segments = {mainValuesReply()}};
}

// With no segments and End::Stay, the command is recorded, nothing is sent, and the connection
// stays up.
Answer lost() {
    return {};
}

// Reads the command, answers nothing and ends the connection.
Answer ending(Answer::End end) {
    Answer answer;
    answer.end = end;
    return answer;
}

// This returns the bytes written. "QPIGS" plus 2 check bytes and a CR is 8, and "QMOD" is 7.
int send(TComm& comm, std::string_view command) {
    const auto frame = commandFrame(command);
    return comm.Write(frame.data(), static_cast<int>(frame.size()));
}

int readStream(TComm& comm, std::array<uint8_t, 200>& buffer) {
    return comm.ReadStream(buffer.data(), static_cast<int>(buffer.size()));
}

// Open's result is checked through LastError, with OpenProblem's errno shown on failure.
void openOn(TComm& comm, const LoopbackBridge& bridge) {
    comm.Open(bridge.name(), 2400, 8, 0, 1);
    ASSERT_EQ(comm.LastError(), 0) << std::strerror(comm.OpenProblem());
    ASSERT_TRUE(comm.IsOpen());
}

// A slow bridge answers late, and cuts the reply where it pleases.
TEST(TcpTransportTest, ALateReplyInSeveralSegmentsIsReadWhole) {
    // After 700 ms of delay, the 110-byte reply arrives as 40, 40 and 30 bytes with 30 ms gaps
    // between them. Those gaps are shorter than the silence that ends a reply, so the read returns
    // all 110 bytes.
    const Bytes reply = mainValuesReply();
    const Bytes refusal = replyFrame("NAK");
    LoopbackBridge bridge({
        {.delay = 700ms,
         .segments = {Bytes(reply.begin(), reply.begin() + 40),
                      Bytes(reply.begin() + 40, reply.begin() + 80),
                      Bytes(reply.begin() + 80, reply.end())}},
        {.delay = 700ms,
         .segments = {Bytes(refusal.begin(), refusal.begin() + 2),
                      Bytes(refusal.begin() + 2, refusal.end())}},
    });
    TComm comm;
    openOn(comm, bridge);
    EXPECT_EQ(comm.DevicePath(), bridge.name());

    ASSERT_EQ(send(comm, "QPIGS"), 8);
    std::array<uint8_t, 200> buffer{};
    ASSERT_EQ(readStream(comm, buffer), 110);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 110), reply);

    ASSERT_EQ(send(comm, "QMOD"), 7);
    // The refusal comes 700 ms late, in two segments, yet a read bounded to 5 bytes still waits
    // for it and gets 5.
    ASSERT_EQ(comm.Read(buffer.data(), 5), 5) << "a bounded read waits for a late first byte too";
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 5),
              Bytes(refusal.begin(), refusal.begin() + 5));
    EXPECT_EQ(bridge.commands(), (std::vector{commandFrame("QPIGS"), commandFrame("QMOD")}));
}

// The 80 ms sleep exceeds the 50 ms idle threshold. The second command meets the lost entry and is
// sent again, and the third script entry answers it. The bridge therefore hears QPIGS three times.
TEST(TcpTransportTest, TheFirstCommandAfterAnIdleSpellIsSentAgainWhenItMetSilence) {
    LoopbackBridge bridge({wholeReply(), lost(), wholeReply()});
    TComm comm(std::make_unique<IcountLineErrorMonitor>(), {.idleThreshold = 50ms});
    openOn(comm, bridge);
    std::array<uint8_t, 200> buffer{};
    ASSERT_EQ(send(comm, "QPIGS"), 8);
    ASSERT_EQ(readStream(comm, buffer), 110);

    std::this_thread::sleep_for(80ms);  // the link falls idle
    ASSERT_EQ(send(comm, "QPIGS"), 8);
    EXPECT_EQ(readStream(comm, buffer), 110);
    EXPECT_EQ(bridge.commands(), std::vector<Bytes>(3, commandFrame("QPIGS")));
}

// Here the second command goes right after the first reply, with no idle spell, so its silence
// yields a read of 0 and nothing is sent again.
TEST(TcpTransportTest, ACommandLostWithoutAnIdleSpellIsNotSentAgain) {
    LoopbackBridge bridge({wholeReply(), lost(), wholeReply()});
    TComm comm;
    openOn(comm, bridge);
    std::array<uint8_t, 200> buffer{};
    ASSERT_EQ(send(comm, "QPIGS"), 8);
    ASSERT_EQ(readStream(comm, buffer), 110);
    ASSERT_EQ(send(comm, "QPIGS"), 8);
    EXPECT_EQ(readStream(comm, buffer), 0);
}

// Both ways of ending the connection make the read return -1 with a nonzero LastError. They differ
// only in LostReason: "connection closed by the bridge" for Close, and the system's ECONNRESET
// text for Reset.
TEST(TcpTransportTest, TheBridgeEndingTheConnectionIsALostLink) {
    struct Case {
        Answer::End end;
        std::string reason;
    };
    const Case cases[] = {
        {Answer::End::Close, "connection closed by the bridge"},
        {Answer::End::Reset, std::strerror(ECONNRESET)},
    };
    for (const auto& c : cases) {
        LoopbackBridge bridge({ending(c.end)});
        TComm comm;
        openOn(comm, bridge);
        ASSERT_EQ(send(comm, "QPIGS"), 8);
        std::array<uint8_t, 200> buffer{};
        EXPECT_EQ(readStream(comm, buffer), -1) << c.reason;
        EXPECT_EQ(comm.LostReason(), c.reason);
        EXPECT_NE(comm.LastError(), 0) << c.reason;
    }
}

TEST(TcpTransportTest, ABridgeThatRefusesOrNeverAnswersTheConnectFailsTheOpen) {
    int port = 0;
    // This socket is bound but never listens, so a connect to its port is refused.
    const int closedPort = boundSocket(port);  // bound, not listening: refused
    TComm comm;
    // PortProblem gives 0 for a well-formed bridge name without connecting to it.
    EXPECT_EQ(comm.PortProblem(bridgeName(port)), 0) << "a bridge is not tried";
    comm.Open(bridgeName(port), 2400, 8, 0, 1);
    EXPECT_EQ(comm.LastError(), TComm::kErrorOpenFailed);
    EXPECT_EQ(comm.OpenProblem(), ECONNREFUSED);
    EXPECT_FALSE(comm.IsOpen());
    ::close(closedPort);

    // A listener whose queue is full drops further connects unanswered.
    const int full = boundSocket(port);
    ASSERT_EQ(::listen(full, 0), 0);
    // first takes the queue's one place, since nothing ever accepts it. second's connect then goes
    // unanswered until its 200 ms timeout runs out.
    TComm first;
    first.Open(bridgeName(port), 2400, 8, 0, 1);
    ASSERT_EQ(first.LastError(), 0);
    TComm second(std::make_unique<IcountLineErrorMonitor>(), {.connectTimeout = 200ms});
    second.Open(bridgeName(port), 2400, 8, 0, 1);
    EXPECT_EQ(second.OpenProblem(), ETIMEDOUT);
    ::close(full);
}

TEST(TcpTransportTest, BridgeNames) {
    struct Case {
        const char* name;
        bool valid;
        const char* host = "";
        const char* port = "";
    };
    const Case cases[] = {
        {"tcp://192.168.1.50:8899", true, "192.168.1.50", "8899"},
        {"tcp://ew11.lan:8899", true, "ew11.lan", "8899"},
        {"tcp://[::1]:23", true, "::1", "23"},
        {"tcp://[fe80::1%eth0]:65535", true, "fe80::1%eth0", "65535"},
        {"tcp://", false},
        {"tcp://bridge", false},
        {"tcp://bridge:", false},
        {"tcp://:8899", false},
        {"tcp://bridge:0", false},
        {"tcp://bridge:65536", false},
        {"tcp://bridge:88a9", false},
        {"tcp://bridge:8899/", false},
        {"tcp://::1:8899", false},
        {"tcp://[::1]8899", false},
        {"tcp://[]:8899", false},
        {"tcp://user@bridge:8899", false},
        {"/dev/ttyUSB0", false},
    };
    TComm comm;
    for (const auto& c : cases) {
        const auto parsed = parseBridgeName(c.name);
        ASSERT_EQ(parsed.has_value(), c.valid) << c.name;
        if (parsed) {
            EXPECT_EQ(parsed->host, c.host) << c.name;
            EXPECT_EQ(parsed->port, c.port) << c.name;
        } else if (std::string_view(c.name).starts_with("tcp://")) {
            EXPECT_EQ(comm.PortProblem(c.name), EINVAL) << c.name;
            comm.Open(c.name, 2400, 8, 0, 1);
            EXPECT_EQ(comm.OpenProblem(), EINVAL) << c.name;
        }
    }
}

}  // namespace
}  // namespace brevanto
