// Stopping the server while requests are under way, and requests that keep
// their thread of the pool.
#include <condition_variable>
#include <future>
#include <mutex>

#include <gtest/gtest.h>

#include "curlclient.h"
#include "rawconnection.h"
#include "support/waituntil.h"
#include "webserverfixture.h"

namespace brevanto {
namespace {

using namespace std::chrono_literals;
using testing::curl;
using testing::RawConnection;
using testing::WebServerFixture;

// Only a guard against a hang: every wait below ends on an event first.
constexpr auto kGuard = 15s;

std::string statusLine(const std::string& response) {
    return response.substr(0, response.find("\r\n"));
}

TEST(WebServer, AStopLetsRequestsUnderWayFinishOnlyUpToItsWait) {
    WebServerOptions options;
    options.terminateWait = 300ms;
    WebServerFixture web(DateTimeFormat("%d.%m.%Y", "%H:%M:%S"), options);
    web.start();
    const int port = web.port();
    RawConnection stalled(port);
    ASSERT_TRUE(stalled.send("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n\r\nab"));
    RawConnection idle(port);
    ASSERT_TRUE(idle.send("GET /DataLog HTTP/1.1\r\nHost: x\r\n\r\n"));
    ASSERT_FALSE(idle.readResponse(10s).empty());

    EXPECT_TRUE(web.server.deactivate());
    EXPECT_FALSE(web.server.isActive());
    stalled.readToEnd(10s);
    EXPECT_TRUE(stalled.closedByServer());
    idle.readToEnd(10s);
    EXPECT_TRUE(idle.closedByServer());
    EXPECT_FALSE(RawConnection(port).connected());
}

// A handler that keeps every POST until the test lets them go, as a handler
// waiting for something would keep its thread; anything else is answered at
// once.
class HeldPosts {
public:
    WebResponse handle(const WebRequest& request) {
        if (request.method != "POST") {
            return {200, "page", WebResponse::kPlainText};
        }
        std::unique_lock lock(m_mutex);
        ++m_held;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_released; });
        return {200, "posted", WebResponse::kPlainText};
    }
    bool waitUntilOneIsHeld() {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kGuard, [this] { return m_held > 0; });
    }
    void release() {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_held = 0;
    bool m_released = false;
};

// Lets the held posts go when it goes: declared after the server, a test
// that fails halfway lets a held handler go before the server's stop
// waits for it.
struct ReleaseAtTheEnd {
    HeldPosts& posts;
    ~ReleaseAtTheEnd() { posts.release(); }
};

TEST(WebServer, ASlowOrAHeldPostHoldsUpNoGetOnOtherConnections) {
    HeldPosts posts;
    WebServerOptions options;
    options.anyFreePortForTests = true;
    // The slow client is never timed out while the test runs.
    options.connectionTimeoutSeconds = 600;
    WebServer server([&posts](const WebRequest& request) { return posts.handle(request); },
                     options);
    ReleaseAtTheEnd releaseAtTheEnd{posts};
    ASSERT_TRUE(server.activate(0)) << server.failureReason();
    const int port = server.boundPort();
    RawConnection slow(port);
    ASSERT_TRUE(slow.send("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n\r\nab"));
    RawConnection held(port);
    ASSERT_TRUE(held.send("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\nab"));
    ASSERT_TRUE(posts.waitUntilOneIsHeld());

    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // A GET held up would run into this guard.
        const auto reply = curl({"--max-time", "10", url});
        EXPECT_EQ(reply.status, 200) << reply.error;
        EXPECT_EQ(reply.body, "page");
    }

    posts.release();
    EXPECT_EQ(statusLine(held.readResponse(kGuard)), "HTTP/1.1 200 OK");
    ASSERT_TRUE(slow.send("cdefghij"));
    EXPECT_EQ(statusLine(slow.readResponse(kGuard)), "HTTP/1.1 200 OK");
}

TEST(WebServer, AStopWaitsForARequestUnderWayAndLetsItAnswer) {
    HeldPosts posts;
    WebServerOptions options;
    options.anyFreePortForTests = true;
    // Far beyond the guard below: a stop that returns within the guard was
    // woken by the request's end, not by the end of its wait.
    options.terminateWait = std::chrono::minutes(1);
    WebServer server([&posts](const WebRequest& request) { return posts.handle(request); },
                     options);
    std::future<bool> stopped;
    ReleaseAtTheEnd releaseAtTheEnd{posts};
    ASSERT_TRUE(server.activate(0)) << server.failureReason();
    const int port = server.boundPort();
    RawConnection held(port);
    ASSERT_TRUE(held.send("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\nab"));
    ASSERT_TRUE(posts.waitUntilOneIsHeld());

    stopped = std::async(std::launch::async, [&server] { return server.deactivate(); });
    // Nobody new gets an answer once the stop has begun.
    const auto letGoUnanswered = [port] {
        RawConnection late(port);
        late.send("GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        return late.readToEnd(kGuard).empty() && late.closedByServer();
    };
    ASSERT_TRUE(testing::waitUntil(letGoUnanswered, testing::pauseBriefly));
    EXPECT_EQ(stopped.wait_for(0s), std::future_status::timeout) << "the request is still held";
    posts.release();
    EXPECT_EQ(held.readResponse(kGuard).substr(0, 15), "HTTP/1.1 200 OK");
    ASSERT_EQ(stopped.wait_for(kGuard), std::future_status::ready);
    EXPECT_TRUE(stopped.get());
}

}  // namespace
}  // namespace brevanto
