// What a careless or hostile client cannot do to the server: send huge
// bodies, broken requests, hold connections idle, open one too many, or
// take every connection from one address.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <utility>

#include <gtest/gtest.h>

#include "curlclient.h"
#include "rawconnection.h"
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

TEST(WebLimits, RefusesABodyAboveTheLimitWithoutReadingIt) {
    WebServerFixture web;
    web.start();
    const std::size_t limit = WebServerOptions{}.maxBodyBytes;
    for (const std::size_t size : {limit, limit + 1}) {
        SCOPED_TRACE(size);
        const auto file = web.dir / "body";
        testing::writeFile(file, "x=" + std::string(size - 2, 'a'));
        const auto reply = curl({"--data-binary", "@" + file.string(), web.url("/")});
        EXPECT_EQ(reply.status, size > limit ? 413 : 200) << reply.error;
    }

    // The answer comes before a byte of the body was sent.
    RawConnection declared(web.port());
    ASSERT_TRUE(declared.send("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 100000000\r\n\r\n"));
    EXPECT_EQ(statusLine(declared.readResponse(kGuard)), "HTTP/1.1 413 Content Too Large");

    // Without a declared length the connection is closed once the body
    // grows too long.
    RawConnection chunked(web.port());
    ASSERT_TRUE(chunked.send("POST / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"));
    const std::string chunk = "4000\r\n" + std::string(0x4000, 'a') + "\r\n";
    for (int i = 0; i < 5 && chunked.send(chunk); ++i) {
    }
    EXPECT_EQ(chunked.readToEnd(kGuard), "");
    EXPECT_TRUE(chunked.closedByServer());

    EXPECT_EQ(curl({web.url("/Timer")}).status, 200) << "the server goes on";
}

// A browser's request head with many cookies (set by other pages of the same
// host) is served; one far beyond any browser's is refused, not cut short.
TEST(WebLimits, ServesARequestHeadAsLongAsABrowsersAndRefusesAFarLongerOne) {
    WebServerFixture web;
    web.start();
    for (const auto& [cookieBytes, status] : {std::pair{7000, 200}, std::pair{40000, 431}}) {
        SCOPED_TRACE(cookieBytes);
        const std::string cookie = "Cookie: c=" + std::string(cookieBytes, 'c');
        const auto reply = curl({"-H", cookie, web.url("/Timer")});
        EXPECT_EQ(reply.status, status) << reply.error;
        if (status == 200) {
            EXPECT_EQ(reply.body, RenderPage(web.pages.TimerPage()));
        }
    }
    EXPECT_EQ(curl({web.url("/Timer")}).status, 200) << "the server goes on";
}

TEST(WebLimits, AnswersBrokenRequestsWithAnErrorStatusOrTheDocumentedPage) {
    struct Case {
        const char* request;
        // Empty: no request line the library can take apart at all; it
        // closes the connection without an answer.
        const char* status;
    };
    const Case cases[] = {
        {"GARBAGE\r\n\r\n", ""},
        {"GET /\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET / FOO/1.1\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET / HTTP/9.9\r\nHost: x\r\n\r\n", "HTTP/1.1 505 HTTP Version Not Supported"},
        {"GET / HTTP/1.1\r\nHost: x\r\nNo colon here\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET /\xff\xfe\xc3\x28 HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 200 OK"},
        {"G ET / HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 200 OK"},
    };
    WebServerFixture web;
    web.start();
    for (const Case& broken : cases) {
        SCOPED_TRACE(broken.request);
        RawConnection connection(web.port());
        ASSERT_TRUE(connection.send(broken.request));
        EXPECT_EQ(statusLine(connection.readResponse(kGuard)), broken.status);
        if (*broken.status == '\0') {
            EXPECT_TRUE(connection.closedByServer());
        }
    }
    EXPECT_EQ(curl({web.url("/Timer")}).status, 200);
}

TEST(WebLimits, ClosesIdleAndStalledConnectionsAfterTheTimeOut) {
    WebServerOptions options;
    options.connectionTimeoutSeconds = 1;
    WebServerFixture web(DateTimeFormat("%d.%m.%Y", "%H:%M:%S"), options);
    web.start();
    const char* starts[] = {
        "",                                                 // never says anything
        "GET / HT",                                         // stalls in the request line
        "POST / HTTP/1.1\r\nContent-Length: 10\r\n\r\nab",  // stalls in the body
        "GET /DataLog HTTP/1.1\r\nHost: x\r\n\r\n",         // idle after an answer
    };
    std::vector<std::unique_ptr<RawConnection>> connections;
    for (const char* start : starts) {
        connections.push_back(std::make_unique<RawConnection>(web.port()));
        ASSERT_TRUE(connections.back()->send(start));
    }
    for (std::size_t i = 0; i < connections.size(); ++i) {
        SCOPED_TRACE(starts[i]);
        connections[i]->readToEnd(kGuard);
        EXPECT_TRUE(connections[i]->closedByServer());
    }
}

TEST(WebLimits, AConnectionBeyondTheLimitWaitsOrIsRefusedAndNothingBreaks) {
    // All from one address here, which may hold every slot for this test.
    WebServerOptions options;
    options.maxConnectionsPerAddress = options.maxConnections;
    WebServerFixture web(DateTimeFormat("%d.%m.%Y", "%H:%M:%S"), options);
    web.start();
    const unsigned limit = options.maxConnections;
    const std::string request = "GET /DataLog HTTP/1.1\r\nHost: x\r\n\r\n";
    std::vector<std::unique_ptr<RawConnection>> held;
    for (unsigned i = 0; i < limit; ++i) {
        held.push_back(std::make_unique<RawConnection>(web.port()));
        ASSERT_TRUE(held.back()->send(request));
        // Answered, so the server holds this connection open for more.
        ASSERT_EQ(statusLine(held.back()->readResponse(kGuard)), "HTTP/1.1 200 OK") << i;
    }
    RawConnection oneMore(web.port());
    oneMore.send(request);
    const std::string early = oneMore.readResponse(200ms);
    EXPECT_TRUE(early.empty()) << "answered beyond the limit: " << statusLine(early);

    // Refused, or kept waiting in the listen queue and served once a slot
    // is free.
    held.clear();
    const std::string later = oneMore.readResponse(kGuard);
    EXPECT_TRUE(oneMore.closedByServer() || statusLine(later) == "HTTP/1.1 200 OK")
        << statusLine(later);
    EXPECT_EQ(curl({web.url("/Timer")}).status, 200);
}

bool ipv6Loopback() {
    const int probe = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    const bool usable = probe >= 0 && ::bind(probe, reinterpret_cast<const sockaddr*>(&address),
                                             sizeof address) == 0;
    if (probe >= 0) {
        ::close(probe);
    }
    return usable;
}

// One address opens every slot and keeps what it gets: a slow client, or one
// that means harm. 127.0.0.2 is loopback too on Linux, another address for
// the server.
TEST(WebLimits, OneAddressHoldingConnectionsLeavesTheOthersTheirPage) {
    WebServerOptions options;
    // The held connections outlive the test rather than time out.
    options.connectionTimeoutSeconds = 600;
    WebServerFixture web(DateTimeFormat("%d.%m.%Y", "%H:%M:%S"), options);
    web.start();
    const std::string request = "GET /DataLog HTTP/1.1\r\nHost: x\r\n\r\n";
    std::vector<std::unique_ptr<RawConnection>> held;
    unsigned refused = 0;
    for (unsigned i = 0; i < options.maxConnections; ++i) {
        auto connection = std::make_unique<RawConnection>(web.port());
        // A connection closed at once may already refuse the bytes.
        connection->send(request);
        // Answered and kept open for more, or closed at once.
        const std::string response = connection->readResponse(kGuard);
        if (connection->closedByServer()) {
            EXPECT_EQ(response, "") << i;
            ++refused;
        } else {
            ASSERT_EQ(statusLine(response), "HTTP/1.1 200 OK") << i;
            held.push_back(std::move(connection));
        }
    }
    EXPECT_EQ(held.size(), options.maxConnectionsPerAddress);
    EXPECT_EQ(refused, options.maxConnections - options.maxConnectionsPerAddress);

    std::vector<std::pair<std::string, std::string>> others{
        {"127.0.0.2", "http://127.0.0.1:" + std::to_string(web.port()) + "/"}};
    if (ipv6Loopback()) {
        others.emplace_back("::1", "http://[::1]:" + std::to_string(web.port()) + "/");
    }
    for (const auto& [address, url] : others) {
        SCOPED_TRACE(address);
        const auto reply = curl({"--globoff", "--interface", address, url + "Timer"});
        EXPECT_EQ(reply.status, 200) << reply.error;
        EXPECT_EQ(reply.body, RenderPage(web.pages.TimerPage()));
    }
}

}  // namespace
}  // namespace brevanto
