// The control page as the program serves it, against the simulator: the
// HTTPS server while control is on (curl trusting the certificate made at
// the start), the plain server for this machine alone, and the path of a
// change from the form through the control and the slow lane to the unit
// and back onto the page.
#include <ifaddrs.h>
#include <netinet/in.h>

#include <future>
#include <regex>

#include <gtest/gtest.h>

#include "acquisition/slowlane.h"
#include "control/invertercontrol.h"
#include "curlclient.h"
#include "platform/queuedinvoker.h"
#include "support/freeport.h"
#include "support/lineservices.h"
#include "support/manualclock.h"
#include "support/recordingeventsink.h"
#include "support/recordingprompts.h"
#include "support/simprocess.h"
#include "support/tempdir.h"
#include "support/waituntil.h"
#include "web/hostname.h"
#include "web/listensocket.h"
#include "web/peeraddress.h"
#include "web/webfront.h"

namespace brevanto {
namespace {

using testing::HttpReply;

// The confirmation line as the page shows it, with the arrow HTML-escaped to -&gt;. The event log
// keeps the raw "->", and the HTTPS test checks both forms.
constexpr const char* kChanged =
    "Inverter setting changed: Output source priority SBU -&gt; Solar first (POP01, from the "
    "web), confirmed by reading it back.";

// This machine's first address that is not loopback, when it has one.
std::string nonLoopbackAddress() {
    // getifaddrs allocates the list and freeifaddrs below releases it. If the call fails, an empty
    // string tells the caller to skip the check that needs a second address.
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        return {};
    }
    std::string found;
    // The loop ends as soon as `found` is set, so the first IPv4 entry outside 127.x wins. IPv6
    // entries and entries with no address are passed over.
    for (const ifaddrs* entry = list; entry != nullptr && found.empty(); entry = entry->ifa_next) {
        if (entry->ifa_addr != nullptr && entry->ifa_addr->sa_family == AF_INET) {
            const std::string text = peerAddressText(entry->ifa_addr);
            // A loopback entry sets `found` back to empty, so the search goes on.
            found = text.rfind("127.", 0) == 0 ? std::string() : text;
        }
    }
    ::freeifaddrs(list);
    return found;
}

std::string tokenOf(const std::string& page) {
    // Only exactly 32 lowercase hex digits match. An empty result therefore means the page carried
    // no usable token. The regex is static, so it is compiled once per run.
    static const std::regex kToken(R"re(name="token" value="([0-9a-f]{32})")re");
    std::smatch match;
    return std::regex_search(page, match, kToken) ? match[1].str() : std::string();
}

std::string form(const std::string& token, const std::string& password, const std::string& setting,
                 const std::string& value) {
    // The fields are joined without URL encoding, so callers pass only values that need none. The
    // failing-form cases append their own extra or repeated fields to this string.
    return "token=" + token + "&password=" + password + "&setting=" + setting + "&value=" + value;
}

bool contains(const std::string& text, const std::string& fragment) {
    return text.find(fragment) != std::string::npos;
}

// Members are built in declaration order, so `sim` exists before the constructor opens the link.
// The names used here but not declared here (services, link, linkState, invoker, events, clock,
// dir) come from LineServices.
class ControlPageTest : public ::testing::Test, protected testing::LineServices {
protected:
    ControlPageTest() {
        // The link is marked Running before the first lane run, so that run reads the unit. That
        // read is what later lets the page show "now: SBU".
        linkState.setPhase(LinkPhase::Running);
        EXPECT_EQ(link.open(sim.linkPath().string()), 0);
        pages.BuildPageTemplates();
        // Without this run, `knowledge` would hold no settings, and the page and the checks would
        // have no current value to compare against.
        runLane();  // what the unit holds now
        TDati& live = settings.AppSettings();
        live.httpPort = "0";
        live.webPassword = "sun";
        // The HTTPS port is one not in use, so apply(true) can bind it. The taken-port test
        // overwrites it.
        live.controlHttpsPort = testing::unusedPort();
    }

    // As the hub applies the settings: the web first, then the control.
    void apply(bool controlOn) {
        // Both the front and the control read the same settings object. Setting the flag first
        // makes them agree on whether control is on.
        settings.AppSettings().controlEnabled = controlOn;
        front.configure(settings.AppSettings());
        control.configure(controlSettings(settings.AppSettings()));
    }

    void runLane() {
        // The lane runs beside an inbox that is served through `invoker`, so any work it hands to
        // the main thread gets done. An ASSERT inside this void helper leaves only the helper, not
        // the test.
        ASSERT_TRUE(testing::runBesideInbox([&] { lane.run(true, false); }, invoker));
    }

    // curl on a thread of its own, this thread serving the main thread's
    // inbox meanwhile, as the program's main thread would.
    HttpReply fetch(std::vector<std::string> arguments) {
        // `arguments` is captured by value, so the curl thread owns its copy. The wait polls
        // readiness with a zero timeout while `invoker` keeps serving the inbox. A plain get()
        // here would leave a change that the server hands to the main thread unanswered.
        auto reply =
            std::async(std::launch::async, [arguments] { return testing::curl(arguments); });
        EXPECT_TRUE(testing::waitUntil(
            [&] { return reply.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            invoker));
        return reply.get();
    }

    // The port is the one the running HTTPS server actually bound, read back from the server.
    int httpsPort() { return front.controlFront()->httpsServer().boundPort(); }
    std::string httpsUrl(const std::string& path = "/control") {
        // curl is pointed at a host name, which it checks against the certificate made at startup.
        return "https://localhost:" + std::to_string(httpsPort()) + path;
    }
    std::string plainUrl(const std::string& path = "/control") {
        return "http://127.0.0.1:" + std::to_string(front.server()->boundPort()) + path;
    }
    HttpReply https(std::vector<std::string> arguments, const std::string& path = "/control") {
        // --cacert makes curl trust the certificate written into `dir`, so verification passes
        // without --insecure. The URL goes first and the caller's arguments follow it.
        arguments.insert(arguments.begin(),
                         {"--cacert", (dir / kControlCertificateFile).string(), httpsUrl(path)});
        return fetch(arguments);
    }
    std::string freshToken() {
        // Tokens are single-use, so each form post begins with a fresh GET of the page to take a
        // new one.
        const HttpReply page = https({});
        EXPECT_EQ(page.status, 200) << page.error;
        return tokenOf(page.body);
    }
    HttpReply post(const std::string& body) { return https({"--data-binary", body}); }

    std::string setting(std::string_view key) const {
        // The settings here are only those `knowledge` last read, so a change shows up only after
        // a lane run. The result is empty when the key is absent.
        for (const InverterSetting& s : knowledge.facts().allSettings()) {
            if (s.key == key) {
                return s.value;
            }
        }
        return {};
    }
    std::vector<std::string> controlLines() const {
        return events.messagesOf(EventKind::InverterControl);
    }

    testing::SimProcess sim;
    InverterKnowledge knowledge{services};
    SlowLane lane{services, link, linkState, knowledge};
    // The control keeps its ledger file in the test's temporary directory, next to the settings
    // file.
    InverterControl control{services, knowledge, linkState, lane,
                            dir / InverterControl::kLedgerFile};
    PageTemplates pages;
    EventList eventList;
    SettingsStore settings{SettingsFile(dir / "brevanto.INI", format), events};
    // The front holds `pages`, `eventList` and `settings`, and points at `control` and
    // `knowledge`. All of these are declared above it, so they are built before it and outlive it.
    WebFront front{services,
                   {.pages = pages,
                    .eventList = eventList,
                    .settings = settings,
                    .control = &control,
                    .knowledge = &knowledge},
                   true,
                   {.anyFreePortForTests = true}};
};

TEST_F(ControlPageTest, WhileControlIsOffThereIsNoPageAndNothingChanges) {
    apply(false);
    EXPECT_FALSE(front.controlFront()->httpsServer().isActive());
    EXPECT_EQ(front.controlPageAddress(), ControlPageAddress{});
    // With control off, the plain server answers 404 to both GET and POST on /control.
    EXPECT_EQ(fetch({plainUrl()}).status, 404);
    EXPECT_EQ(fetch({plainUrl(), "--data-binary", form("0", "sun", "output_source_priority", "1")})
                  .status,
              404);
    // Status 0 means curl got no answer at all: the HTTPS port has no listener.
    const int port = settings.AppSettings().controlHttpsPort;
    EXPECT_EQ(
        fetch({"--insecure", "https://localhost:" + std::to_string(port) + "/control"}).status, 0)
        << "nobody listens there";

    // On, then off again: the HTTPS server goes with it.
    apply(true);
    ASSERT_TRUE(front.controlFront()->httpsServer().isActive());
    // This token is taken while control is on. Below it is still refused, because the page is gone
    // once control is off.
    const std::string token = freshToken();
    apply(false);
    EXPECT_FALSE(front.controlFront()->httpsServer().isActive());
    EXPECT_EQ(front.controlPageAddress(), ControlPageAddress{});
    EXPECT_EQ(
        fetch({plainUrl(), "--data-binary", form(token, "sun", "output_source_priority", "1")})
            .status,
        404);
    // Zero writes and zero unchanged means no command reached the unit's EEPROM.
    EXPECT_EQ(sim.command("eeprom"), "eeprom writes=0 unchanged=0");
    // Non-empty ratings show that the startup lane run did read the unit. "SBU" is therefore the
    // unit's own value.
    EXPECT_TRUE(knowledge.facts().ratings.size() > 0);
    EXPECT_EQ(setting("output_source_priority"), "SBU");
}

TEST_F(ControlPageTest, OverHttpsAChangeGoesToTheUnitOnceWithTokenAndPassword) {
    apply(true);
    const ControlPageAddress address = front.controlPageAddress();
    // The published fingerprint is what the announcement line below quotes, so a user can compare
    // it with the browser's.
    ASSERT_FALSE(address.fingerprint.empty());
    EXPECT_EQ(address.url,
              "https://" + machineHostName() + ":" + std::to_string(httpsPort()) + "/control");
    EXPECT_EQ(controlLines(),
              std::vector<std::string>{"Control page: " + address.url +
                                       ", certificate SHA-256 fingerprint " + address.fingerprint +
                                       ". The self-signed certificate was made now: check that "
                                       "the browser shows this fingerprint."});

    const HttpReply page = https({});
    ASSERT_EQ(page.status, 200) << page.error;
    EXPECT_EQ(page.header("cache-control"), "no-store");
    EXPECT_EQ(page.header("x-frame-options"), "DENY");
    EXPECT_TRUE(contains(page.body, "Output source priority <span class=\"now\">now: SBU</span>"))
        << page.body;
    // The form sends each option's number, so 2 stands for SBU and 1 for Solar first.
    EXPECT_TRUE(contains(page.body, "<option value=\"2\" selected>SBU</option>"));
    EXPECT_TRUE(contains(page.body, "<option value=\"1\">Solar first</option>"));
    const std::string token = tokenOf(page.body);
    ASSERT_FALSE(token.empty());

    // Clearing the events leaves only the change's own line for the check that follows.
    events.clear();
    const HttpReply sent = post(form(token, "sun", "output_source_priority", "1"));
    // A successful post is answered with a 303 redirect back to /control, so the browser then
    // reloads the page with a GET.
    EXPECT_EQ(sent.status, 303) << sent.body;
    EXPECT_EQ(sent.header("location"), "/control");
    // The change travels to the unit through the slow lane. The log line, the setting and the
    // EEPROM count are checked only after this run.
    runLane();
    EXPECT_EQ(controlLines(),
              std::vector<std::string>{
                  "Inverter setting changed: Output source priority SBU -> Solar first (POP01, "
                  "from the web), confirmed by reading it back."});
    EXPECT_EQ(setting("output_source_priority"), "Solar first");
    EXPECT_EQ(sim.command("eeprom"), "eeprom writes=1 unchanged=0");

    const HttpReply after = https({});
    EXPECT_TRUE(contains(after.body, "now: Solar first")) << after.body;
    // The change line also appears on the page as a list item, HTML-escaped as in kChanged.
    EXPECT_TRUE(contains(after.body, std::string("<li>") + kChanged + "</li>")) << after.body;

    // The same form again: its token is used up, whatever it carries.
    const HttpReply again = post(form(token, "sun", "output_source_priority", "0"));
    EXPECT_EQ(again.status, 403);
    EXPECT_TRUE(contains(again.body, "nothing was sent")) << again.body;
    // This lane run would carry any change that had been queued. The unchanged setting and write
    // count prove nothing was queued.
    runLane();
    EXPECT_EQ(setting("output_source_priority"), "Solar first");
    EXPECT_EQ(sim.command("eeprom"), "eeprom writes=1 unchanged=0");
}

TEST_F(ControlPageTest, AFormThatFailsACheckChangesNothing) {
    apply(true);
    struct Case {
        const char* name;
        std::function<std::string(const std::string& token)> body;
        int status;
        const char* says;
    };
    // Each case is built around a fresh, valid token, except the two that ignore it. Any refusal
    // therefore comes from the one thing the case alters.
    const std::vector<Case> cases = {
        {"no token", [](const std::string&) { return "password=sun&setting=flag_buzzer&value=1"; },
         403, "not one the control page handed out"},
        {"a made-up token",
         [](const std::string&) { return form(std::string(32, 'a'), "sun", "flag_buzzer", "1"); },
         403, "not one the control page handed out"},
        {"a wrong password",
         [](const std::string& token) { return form(token, "moon", "flag_buzzer", "1"); }, 403,
         "Wrong password"},
        {"no password",
         [](const std::string& token) { return "token=" + token + "&setting=flag_buzzer&value=1"; },
         403, "Wrong password"},
        {"an unknown setting",
         [](const std::string& token) { return form(token, "sun", "PF", "1"); }, 400,
         "There is no setting &#39;PF&#39; to change."},
        {"a value that does not read",
         [](const std::string& token) {
             // 46.25 has two decimals, one more than a voltage here may have.
             return form(token, "sun", "battery_recharge_voltage", "46.25");
         },
         400, "it takes a voltage in volts with at most one decimal"},
        {"a field of its own",
         [](const std::string& token) {
             // A field the page never sends is refused, even when the rest of the form is valid.
             return form(token, "sun", "flag_buzzer", "1") + "&command=PF";
         },
         400, "a field the control page does not send"},
        {"the same field twice",
         [](const std::string& token) {
             // A repeated `value` field makes the whole form unreadable; neither copy is picked.
             return form(token, "sun", "flag_buzzer", "1") + "&value=0";
         },
         400, "could not be read"},
        {"a form far too long",
         [](const std::string& token) {
             // Appending about 4000 bytes pushes the body past the size limit, which gives 413
             // instead of a form check.
             return form(token, "sun", "flag_buzzer", "1") + "&x=" + std::string(4000, 'x');
         },
         413, "longer than any"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Calling freshToken() for each case means no case can spend a token that an earlier case
        // left behind.
        const HttpReply reply = post(test.body(freshToken()));
        EXPECT_EQ(reply.status, test.status) << reply.body;
        EXPECT_TRUE(contains(reply.body, test.says)) << reply.body;
        // Error replies, too, must not be cached.
        EXPECT_EQ(reply.header("cache-control"), "no-store");
    }
    runLane();
    // The single line is the announcement logged by apply(true). No case added a change line.
    EXPECT_EQ(controlLines().size(), 1u) << "the start's line alone";
    // After the lane run the buzzer is still Disabled, so no case reached the unit.
    EXPECT_EQ(setting("flag_buzzer"), "Disabled");
    EXPECT_EQ(sim.command("eeprom"), "eeprom writes=0 unchanged=0");
}

TEST_F(ControlPageTest, AChangeStoppedBeforeTheLineIsAnsweredWithItsReason) {
    apply(true);
    // Value 2 is SBU, which the unit holds already. The control stops the change, and the reply is
    // a 200 page giving the reason instead of a 303.
    const HttpReply same = post(form(freshToken(), "sun", "output_source_priority", "2"));
    EXPECT_EQ(same.status, 200);
    EXPECT_TRUE(contains(same.body,
                         "Inverter setting not sent: Output source priority SBU -&gt; SBU (from "
                         "the web): the unit holds SBU already."))
        << same.body;
    // 35 A is not among the unit's offered charging currents, so the control refuses it before the
    // line.
    const HttpReply offered = post(form(freshToken(), "sun", "max_charging_current", "35"));
    EXPECT_TRUE(contains(offered.body, "35 A is not one of the unit&#39;s charging currents"))
        << offered.body;
    EXPECT_EQ(sim.command("eeprom"), "eeprom writes=0 unchanged=0");
}

TEST_F(ControlPageTest, WrongPasswordsAreThrottledAsOnTheTimerForm) {
    apply(true);
    // Five wrong passwords, each sent with its own fresh token, so the refusals come from the
    // password and not from the token.
    for (int guess = 0; guess < 5; ++guess) {
        EXPECT_EQ(post(form(freshToken(), "moon", "flag_buzzer", "1")).status, 403);
    }
    EXPECT_EQ(events.messagesOf(EventKind::Plain),
              std::vector<std::string>{"Web password refused 5 times within a minute from "
                                       "127.0.0.1; its forms are refused for a minute."});
    // Once throttled, this address is refused even with the right password.
    EXPECT_EQ(post(form(freshToken(), "sun", "flag_buzzer", "1")).status, 403)
        << "shut out, even with the password";
    // One address guesses one password, whichever form it uses.
    const WebResponse timer = front.handler().IdHTTPServer1CommandGet(
        {"POST", "/", "C1TA=ON&TAON=07.00.00&TAOFF=08.00.00&T2=sun", "127.0.0.1"});
    EXPECT_EQ(invoker.runPending(), 0) << "no timer form applied";
    EXPECT_EQ(timer.status, 200);

    // After sixty seconds on the manual clock the lock ends, and the right password works again.
    clock.advance(std::chrono::seconds(60));
    EXPECT_EQ(post(form(freshToken(), "sun", "flag_buzzer", "1")).status, 303);
    runLane();
    EXPECT_EQ(setting("flag_buzzer"), "Enabled");
}

TEST_F(ControlPageTest, AnEmptyWebPasswordTakesNoChange) {
    settings.AppSettings().webPassword = "";
    apply(true);
    // An empty password configured refuses every change, even a form whose password is also empty.
    const HttpReply reply = post(form(freshToken(), "", "flag_buzzer", "1"));
    EXPECT_EQ(reply.status, 403);
    EXPECT_TRUE(contains(reply.body, "web password ([Main] Password) is empty")) << reply.body;
    EXPECT_EQ(sim.command("eeprom"), "eeprom writes=0 unchanged=0");
}

TEST_F(ControlPageTest, PlainHttpServesThisMachineAloneAndNamesTheHttpsAddressToOthers) {
    apply(true);
    const HttpReply page = fetch({plainUrl()});
    ASSERT_EQ(page.status, 200) << page.error;
    const HttpReply sent =
        fetch({plainUrl(), "--data-binary", form(tokenOf(page.body), "sun", "flag_buzzer", "1")});
    EXPECT_EQ(sent.status, 303) << sent.body;
    runLane();
    EXPECT_EQ(setting("flag_buzzer"), "Enabled");

    const std::string onlyHttps =
        "The control page is served over HTTPS only: " + front.controlPageAddress().url;
    const std::string token = tokenOf(fetch({plainUrl()}).body);
    // Peers other than this machine, in IPv4, IPv6 and IPv4-mapped IPv6 form, are given to the
    // handler directly. Each gets 403 and the HTTPS address.
    for (const char* peer : {"192.0.2.7", "10.1.2.3", "2001:db8::7", "::ffff:192.0.2.7"}) {
        SCOPED_TRACE(peer);
        for (const char* method : {"GET", "POST"}) {
            const WebResponse answer = front.handler().IdHTTPServer1CommandGet(
                {method, "/control", form(token, "sun", "flag_buzzer", "0"), peer});
            EXPECT_EQ(answer.status, 403);
            EXPECT_TRUE(contains(answer.text(), onlyHttps)) << answer.text();
        }
    }
    // This real connection from a non-loopback address runs only when the machine has one. It
    // shows that the refusal depends on the peer and not on the URL.
    if (const std::string own = nonLoopbackAddress(); !own.empty()) {
        const std::string url =
            "http://" + own + ":" + std::to_string(front.server()->boundPort()) + "/control";
        const HttpReply elsewhere = fetch({"--interface", own, url});
        EXPECT_EQ(elsewhere.status, 403) << elsewhere.error;
        EXPECT_TRUE(contains(elsewhere.body, onlyHttps)) << elsewhere.body;
    }
    // The refused posts used up no token.
    EXPECT_EQ(fetch({plainUrl(), "--data-binary", form(token, "sun", "flag_buzzer", "0")}).status,
              303);
    runLane();
    EXPECT_EQ(setting("flag_buzzer"), "Disabled");
}

TEST_F(ControlPageTest, OnlyGetAndPostOfTheControlPath) {
    apply(true);
    struct Case {
        std::vector<std::string> arguments;
        std::string path;
        int status;
    };
    // Other methods on /control get 405 with an Allow header. Any other path gets 404, including
    // /control with a trailing slash.
    const Case cases[] = {
        {{"-X", "PUT"}, "/control", 405},
        {{"-X", "DELETE"}, "/control", 405},
        {{"--head"}, "/control", 405},
        {{}, "/", 404},
        {{}, "/Timer", 404},
        {{}, "/control/", 404},
    };
    for (const Case& test : cases) {
        // The label is the path plus the last curl argument, for example "/control PUT" or
        // "/control --head".
        SCOPED_TRACE(test.path + " " + (test.arguments.empty() ? "" : test.arguments.back()));
        const HttpReply reply = https(test.arguments, test.path);
        EXPECT_EQ(reply.status, test.status) << reply.error;
        if (test.status == 405) {
            EXPECT_EQ(reply.header("allow"), "GET, POST");
        }
    }
}

TEST_F(ControlPageTest, AnHttpsServerThatCannotStartLeavesThePageToThisMachine) {
    // The socket bound here keeps its port in use, so the HTTPS server cannot bind it.
    const ListenSocket taken = openListenSocket(0, 1);
    ASSERT_GE(taken.fd, 0) << taken.failure;
    settings.AppSettings().controlHttpsPort = taken.port;
    apply(true);
    EXPECT_FALSE(front.controlFront()->httpsServer().isActive());
    EXPECT_EQ(events.messagesAt(EventLevel::Error),
              std::vector<std::string>{
                  "Control page over HTTPS: Cannot listen on port " + std::to_string(taken.port) +
                  ": Address already in use. Until then the control page is served only to this "
                  "machine's own browser."});
    // The plain server still serves this machine, so the page stays usable locally.
    EXPECT_EQ(fetch({plainUrl()}).status, 200);
    const WebResponse elsewhere =
        front.handler().IdHTTPServer1CommandGet({"GET", "/control", "", "192.0.2.7"});
    EXPECT_EQ(elsewhere.status, 403);
    EXPECT_TRUE(contains(elsewhere.text(), "its HTTPS server is not running")) << elsewhere.text();
    // The port freed, the same settings applied again start it.
    ::close(taken.fd);
    front.configure(settings.AppSettings());
    EXPECT_TRUE(front.controlFront()->httpsServer().isActive());
    EXPECT_EQ(front.controlFront()->httpsServer().boundPort(), taken.port);

    // The owner's certificate named without its key.
    events.clear();
    // A new unused port makes sure the missing key, not the port, is why the server stays down.
    settings.AppSettings().controlHttpsPort = testing::unusedPort();
    settings.AppSettings().controlCertificateFile = "mine.pem";
    front.configure(settings.AppSettings());
    EXPECT_FALSE(front.controlFront()->httpsServer().isActive());
    EXPECT_EQ(events.messagesAt(EventLevel::Error),
              std::vector<std::string>{
                  "The control page's certificate is named but not its key. Name a PEM "
                  "certificate and its key, or leave both empty for a self-signed one. Until then "
                  "the control page is served only to this machine's own browser."});

    // Mended, the next Apply starts it.
    settings.AppSettings().controlCertificateFile = "";
    front.configure(settings.AppSettings());
    EXPECT_TRUE(front.controlFront()->httpsServer().isActive());
}

}  // namespace
}  // namespace brevanto
