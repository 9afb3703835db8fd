// The pages in gzip for the clients that take it, with curl decoding them:
// the same bytes as for every other client, from the one rendering of the
// page's current lines.
#include <gtest/gtest.h>

#include "curlclient.h"
#include "webserverfixture.h"

namespace brevanto {
namespace {

using testing::curl;
using testing::HttpReply;
using testing::WebServerFixture;

// One client's request: curlArguments go before the URL, and compressed says whether the server is
// expected to answer in gzip.
struct ClientCase {
    const char* name;
    std::vector<std::string> curlArguments;  // before the URL
    bool compressed;
};

// "gzip;q=0" gives gzip a quality of zero, which refuses it, so that client gets plain bytes even
// though it names an encoding. A bare "Accept-Encoding: gzip" header, without --compressed, makes
// curl hand back the gzip bytes undecoded.
const ClientCase kClients[] = {
    {"no Accept-Encoding", {}, false},
    {"curl --compressed", {"--compressed"}, true},
    {"gzip refused", {"-H", "Accept-Encoding: gzip;q=0, deflate"}, false},
    {"gzip asked for, not decoded", {"-H", "Accept-Encoding: gzip"}, true},
};

// The reply's body as the client reads it, whatever came over the wire.
void expectPage(const HttpReply& reply, const ClientCase& client, const RenderedPage& page) {
    ASSERT_EQ(reply.status, 200) << reply.error;
    EXPECT_EQ(reply.headers.at("content-type"), "text/html; charset=utf-8");
    EXPECT_EQ(reply.headers.at("vary"), "Accept-Encoding");
    // Short-circuiting keeps curlArguments[0] from being read for the first case, whose argument
    // list is empty. Only --compressed makes curl decode the body.
    const bool decoded = client.compressed && client.curlArguments[0] == "--compressed";
    if (client.compressed) {
        EXPECT_EQ(reply.headers.at("content-encoding"), "gzip");
        // Content-Length counts the bytes on the wire, so it is the gzip size even when curl
        // decodes the body.
        EXPECT_EQ(reply.headers.at("content-length"), std::to_string(page.gzip.size()));
        EXPECT_EQ(reply.body, decoded ? page.plain : page.gzip);
    } else {
        EXPECT_FALSE(reply.hasHeader("content-encoding"));
        EXPECT_EQ(reply.headers.at("content-length"), std::to_string(page.plain.size()));
        EXPECT_EQ(reply.body, page.plain);
    }
}

TEST(WebCompression, EveryClientReadsTheSameBytesAndOnlyGzipTakersGetThemCompressed) {
    WebServerFixture web;
    web.start();
    for (const char* path : {"/", "/Timer"}) {
        // path is a const char*, so it is wrapped in std::string to compare contents rather than
        // pointers.
        const PageTemplate& page =
            path == std::string("/") ? web.pages.MainPage() : web.pages.TimerPage();
        for (const ClientCase& client : kClients) {
            SCOPED_TRACE(std::string(path) + ", " + client.name);
            std::vector<std::string> arguments = client.curlArguments;
            arguments.push_back(web.url(path));
            expectPage(curl(arguments), client, *page.rendered());
        }
    }
}

TEST(WebCompression, TheNextRequestAfterAChangeGetsTheChangedPageInEitherForm) {
    WebServerFixture web;
    web.start();
    PageTemplate& page = web.pages.MainPage();
    const std::size_t heading = web.pages.TemplateLine().heading;
    for (const char* text : {"Brevanto on the roof", "Brevanto in the shed"}) {
        SCOPED_TRACE(text);
        // The setLine takes effect before any request of this round, so every client must already
        // see the new heading.
        page.setLine(heading, text);
        for (const ClientCase& client : kClients) {
            SCOPED_TRACE(client.name);
            std::vector<std::string> arguments = client.curlArguments;
            arguments.push_back(web.url("/"));
            const HttpReply reply = curl(arguments);
            expectPage(reply, client, *page.rendered());
            // Without this check, a stale rendering would also pass, because expectPage compares
            // against rendered() itself.
            EXPECT_NE(page.rendered()->plain.find(text), std::string::npos);
        }
    }
}

// A page's answer is the rendering itself, so that no request copies it.
TEST(WebCompression, ThePagesAreAnsweredWithTheirRenderingNotACopy) {
    WebServerFixture web;
    // The handler is called directly, with no server started.
    const WebResponse main = web.handler.IdHTTPServer1CommandGet({"GET", "/", "", "192.0.2.1"});
    // These are compared as pointers, so the response must carry the page's own rendering.
    EXPECT_EQ(main.page, web.pages.MainPage().rendered());
    // The body is left empty because the bytes travel in page.
    EXPECT_TRUE(main.body.empty());
    const WebResponse timer = web.handler.IdHTTPServer1CommandGet({"GET", "/Timer", "", ""});
    EXPECT_EQ(timer.page, web.pages.TimerPage().rendered());
    EXPECT_EQ(timer.text(), RenderPage(web.pages.TimerPage()));
}

}  // namespace
}  // namespace brevanto
