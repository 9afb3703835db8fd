// Routing and the main page's commands, with curl as the client on loopback.
#include <gtest/gtest.h>

#include "curlclient.h"
#include "webserverfixture.h"

namespace brevanto {
namespace {

using testing::curl;
using testing::HttpReply;
using testing::WebServerFixture;

// Which rendered body a reply should carry. Empty stands for a 200 answer with no body at all, and
// expectHtmlReply then also requires that it has no content-type and no content-encoding.
enum class Page { Main, Timer, Empty };

// One request row. curlArguments come before the URL, so "--head" or "-X BREW" choose the method.
// path is appended to the fixture's base URL. page picks the expected body. countsVisit says
// whether the request must leave exactly one line in the event list.
struct RouteCase {
    const char* name;
    std::vector<std::string> curlArguments;  // before the URL
    const char* path;
    Page page;
    bool countsVisit;
};

// Renders from the same fixture's templates that the server uses, so the expected HTML follows the
// templates rather than a fixed copy. The return after the switch covers a value outside the three
// enumerators.
std::string expectedBody(const WebServerFixture& web, Page page) {
    switch (page) {
        case Page::Main:
            return RenderPage(web.pages.MainPage());
        case Page::Timer:
            return RenderPage(web.pages.TimerPage());
        case Page::Empty:
            return {};
    }
    return {};
}

// A failed ASSERT on the status returns from this helper only. The body and header checks for that
// case are skipped, while the calling loop goes on with the next case. content-length must equal
// the body's byte count, so an empty body must carry "0".
void expectHtmlReply(const HttpReply& reply, const std::string& body) {
    ASSERT_EQ(reply.status, 200) << reply.error;
    EXPECT_EQ(reply.body, body);
    EXPECT_EQ(reply.headers.at("content-length"), std::to_string(body.size()));
    EXPECT_FALSE(reply.hasHeader("cache-control")) << "a page may be kept as caches do";
    // Even "HEAD taking gzip" must come back with no encoding header, because there is no body to
    // compress.
    if (body.empty()) {
        EXPECT_FALSE(reply.hasHeader("content-type"));
        EXPECT_FALSE(reply.hasHeader("content-encoding"));
    } else {
        EXPECT_EQ(reply.headers.at("content-type"), "text/html; charset=utf-8");
    }
}

TEST(WebRouting, AnswersEachMethodAndPathAsRouted) {
    // "/timer" in lower case is not the Timer route and falls back to the main page, which counts
    // a visit. The query after "?" is ignored. BREW and DELETE get an empty 200. A POST gets the
    // main page on any path but counts no visit.
    const RouteCase cases[] = {
        {"Timer page", {}, "/Timer", Page::Timer, false},
        {"query is not part of the path", {}, "/Timer?x=1", Page::Timer, false},
        {"paths are case-sensitive", {}, "/timer", Page::Main, true},
        {"data log is empty", {}, "/DataLog", Page::Empty, false},
        {"message log is empty", {}, "/MessageLog", Page::Empty, false},
        {"root", {}, "/", Page::Main, true},
        {"the Timer page's link back", {}, "/Main", Page::Main, true},
        {"HEAD", {"--head"}, "/", Page::Empty, false},
        {"HEAD taking gzip", {"--head", "--compressed"}, "/", Page::Empty, false},
        {"unknown method", {"-X", "BREW"}, "/", Page::Empty, false},
        {"DELETE", {"-X", "DELETE"}, "/Timer", Page::Empty, false},
        {"POST answers the main page whatever the path",
         {"--data-binary", "x=1"},
         "/--WEBBOT-SELF--",
         Page::Main,
         false},
    };
    // Each case builds its own fixture and server, so a visit counted in one case never shows in
    // the next, and events().size() can only be 0 or 1.
    for (const RouteCase& route : cases) {
        SCOPED_TRACE(route.name);
        WebServerFixture web;
        web.start();
        // Copied because cases is const. The URL is appended last, after every option.
        std::vector<std::string> arguments = route.curlArguments;
        arguments.push_back(web.url(route.path));
        expectHtmlReply(curl(arguments), expectedBody(web, route.page));
        EXPECT_EQ(web.events().size(), route.countsVisit ? 1u : 0u);
    }
}

// A browser asks for it with each page; the page again would double its
// traffic and count a second visit.
TEST(WebRouting, TheIconBrowsersAskForIsNotThereAndNoVisit) {
    WebServerFixture web;
    web.start();
    // Expected to be a 404 with an empty body and no event line.
    const HttpReply reply = curl({web.url("/favicon.ico")});
    EXPECT_EQ(reply.status, 404) << reply.error;
    EXPECT_TRUE(reply.body.empty());
    EXPECT_TRUE(web.events().empty());
}

// Scripts and the chart page ask for it as often as they refresh: no visit,
// and no cache may keep an answer the next reading makes stale.
TEST(WebRouting, TheStateIsJsonThatNoCacheKeepsAndCountsNoVisit) {
    WebServerFixture web;
    web.start();
    const std::string state =
        R"json({"solar_power":1117.2,"mode":"Line (bypass)","link":"running"})json";
    web.setStateJson(state);
    // Both passes must return the uncompressed text, with content-length equal to state.size(). A
    // reply gzipped because of --compressed would therefore fail here.
    for (const bool gzipTaken : {false, true}) {
        SCOPED_TRACE(gzipTaken ? "taking gzip" : "plain");
        std::vector<std::string> arguments = {web.url("/api/state")};
        if (gzipTaken) {
            // Inserted at the front so that the URL stays the last argument.
            arguments.insert(arguments.begin(), "--compressed");
        }
        const HttpReply reply = curl(arguments);
        ASSERT_EQ(reply.status, 200) << reply.error;
        EXPECT_EQ(reply.body, state);
        EXPECT_EQ(reply.header("content-type"), "application/json");
        EXPECT_EQ(reply.header("cache-control"), "no-store");
        EXPECT_EQ(reply.headers.at("content-length"), std::to_string(state.size()));
    }
    EXPECT_EQ(curl({"--head", web.url("/api/state")}).body, "") << "HEAD: an empty body";
    // "/api/State" with a capital S is not the state route, so it gets the main page. That is the
    // one visit checked below.
    EXPECT_EQ(curl({web.url("/api/State")}).body, RenderPage(web.pages.MainPage()))
        << "paths are case-sensitive";
    EXPECT_EQ(web.events().size(), 1u) << "only the main page counted a visit";
}

TEST(WebRouting, KeepsOneVisitLinePerExactAddress) {
    WebServerFixture web;
    web.start();
    const std::string url = web.url("/");
    ASSERT_EQ(curl({url}).status, 200);
    // Binds curl to a second loopback address, so the server sees a different source address and
    // keeps a separate line with its own count.
    ASSERT_EQ(curl({"--interface", "127.0.0.12", url}).status, 200);
    // Each address gets one line. Its count sits between [CS] and [CE], and its time comes from
    // the manual clock, so both lines carry the same time.
    EXPECT_EQ(
        web.events(),
        (EventList::Lines{"[07.03.2015 14:02:11] 07.03.2015 "
                          "14:02:11[ipstart]127.0.0.1[ipend] requested webpage [CS]1[CE] ",
                          "[07.03.2015 14:02:11] 07.03.2015 "
                          "14:02:11[ipstart]127.0.0.12[ipend] requested webpage [CS]1[CE] "}));

    // 4 seconds later the first address asks again. Its old line is removed and a new one goes to
    // the end with count 2 and time 14:02:15. This line has no bracketed prefix and no trailing
    // space.
    web.clock.advance(std::chrono::seconds(4));
    ASSERT_EQ(curl({url}).status, 200);
    EXPECT_EQ(web.events(),
              (EventList::Lines{
                  "[07.03.2015 14:02:11] 07.03.2015 "
                  "14:02:11[ipstart]127.0.0.12[ipend] requested webpage [CS]1[CE] ",
                  "07.03.2015 14:02:15[ipstart]127.0.0.1[ipend] requested webpage [CS]2[CE]"}));

    // Emptied at the day change or by "Clear>>": counting starts again.
    web.eventList.clear();
    // With the list emptied, the same address starts again at count 1.
    ASSERT_EQ(curl({url}).status, 200);
    ASSERT_EQ(web.events().size(), 1u);
    EXPECT_TRUE(
        web.events()[0].ends_with("[ipstart]127.0.0.1[ipend] requested webpage [CS]1[CE] "));
}

// The three parts are joined in the order the loop builds them: event-log listing, page body, then
// the EXE paragraph.
struct PostCase {
    const char* name;
    std::string body;
    // What the answer is made of, in order.
    bool listing;
    Page page;
    bool exeLine;
};

TEST(WebRouting, MainPageCommandsAnswerTheListingAnEmptyBodyOrTheMainPage) {
    // The explicit length of 13 keeps the embedded zero byte and everything after it. A
    // constructor from a plain C string would stop at that byte.
    const std::string binary("x=\0\xff\xfe\xc3\x28 T1=\x80", 13);
    // "log" gives the listing without any password. "data" and "data2" give an empty body. Any
    // other value gives the main page. "exe" adds the NOT-executed paragraph. The right password
    // with output switches still changes nothing.
    const PostCase cases[] = {
        {"listing needs no password", "T1=log&B1=Submit", true, Page::Empty, false},
        {"data", "T1=data", false, Page::Empty, false},
        {"data2 is data too", "T1=data2", false, Page::Empty, false},
        {"neither", "T1=other", false, Page::Main, false},
        {"no command is ever launched", "T1=exe", false, Page::Main, true},
        {"listing and exe", "T1=log&T1=exe", true, Page::Empty, true},
        {"output switches switch nothing", "T1=secret&C1=ON&C8=ON", false, Page::Main, false},
        {"binary and invalid UTF-8", binary, false, Page::Main, false},
    };
    for (const PostCase& post : cases) {
        SCOPED_TRACE(post.name);
        WebServerFixture web;
        web.setPassword("secret");
        web.start();
        // These two events exist before the POST, so a count of 2 afterwards shows the POST added
        // none. In the listing the "<b>bold</b>" text is passed through as markup.
        web.eventLog.WriteEvent("Connected on COM1");
        web.eventLog.WriteEvent("<b>bold</b>");
        std::string expected;
        if (post.listing) {
            expected = R"(<p align="left">[07.03.2015 14:02:11] Connected on COM1 </p>)"
                       R"(<p align="left">[07.03.2015 14:02:11] <b>bold</b> </p>)";
        }
        expected += expectedBody(web, post.page);
        if (post.exeLine) {
            expected += R"(<p align="left"> Command EXE NOT executed </p>)";
        }
        // Sent from a file with "@" so that curl posts the raw bytes. An argument string would end
        // at the zero byte.
        const std::filesystem::path bodyFile = web.dir / "body";
        testing::writeFile(bodyFile, post.body);
        expectHtmlReply(curl({"--data-binary", "@" + bodyFile.string(), web.url("/")}), expected);
        EXPECT_EQ(web.events().size(), 2u) << "a POST counts no visit";
        // runPending returns the number of jobs it ran, so 0 means no job was queued for the main
        // thread.
        EXPECT_EQ(web.mainThread.runPending(), 0) << "a main-page command changes nothing";
    }
}

TEST(WebRouting, AnErrorInTheHandlerAnswers500WithItsMessage) {
    WebServerFixture web;
    web.start();
    // The listener runs when the event list changes. A main-page GET adds a visit line, so it
    // throws inside the request.
    web.eventList.setChangeListener([] { throw std::runtime_error("memo is gone"); });
    const HttpReply reply = curl({web.url("/")});
    EXPECT_EQ(reply.status, 500);
    EXPECT_EQ(reply.body, "memo is gone");
    // An empty function removes the listener. The next GET succeeding shows that the server keeps
    // serving after a 500.
    web.eventList.setChangeListener({});
    EXPECT_EQ(curl({web.url("/")}).status, 200);
}

}  // namespace
}  // namespace brevanto
