// The Timer page's form as a browser sends it, posted with curl: what reaches
// the settings, the dialog and the INI file, and what the answer says.
#include <array>
#include <optional>

#include <gtest/gtest.h>

#include "curlclient.h"
#include "webserverfixture.h"

namespace brevanto {
namespace {

using testing::curl;
using testing::HttpReply;
using testing::WebServerFixture;

// Appended after the Timer page when a time field did not read. Judging by the cases, an empty
// field also counts as not read.
constexpr const char* kErrorParagraph =
    R"(<p align="left"> Time format error, or error in value. Use "hh.mm.ss". </p>)";

// The fields in the order a browser submits them; a box is sent only when
// ticked, every text field always.
std::string timerForm(const std::array<bool, 4>& ticked, const std::array<const char*, 8>& times,
                      const std::string& password) {
    // Timer t's ON and OFF fields sit at 2t and 2t+1. For example, kOnlyA with kOnlyATimes gives
    // "C1TA=ON&TAON=07.00.00&TAOFF=08.30.00&TBON=&TBOFF=&" and so on, ending with
    // "T2=secret&B1=Submit".
    static constexpr std::array<const char*, 4> kBoxes = {"C1TA", "C2TB", "C3TC", "C4TD"};
    static constexpr std::array<const char*, 8> kFields = {"TAON", "TAOFF", "TBON", "TBOFF",
                                                           "TCON", "TCOFF", "TDON", "TDOFF"};
    std::string body;
    for (std::size_t timer = 0; timer < 4; ++timer) {
        if (ticked[timer]) {
            body += std::string(kBoxes[timer]) + "=ON&";
        }
        body += std::string(kFields[2 * timer]) + "=" + times[2 * timer] + "&";
        body += std::string(kFields[2 * timer + 1]) + "=" + times[2 * timer + 1] + "&";
    }
    return body + "T2=" + password + "&B1=Submit";
}

HttpReply post(WebServerFixture& web, const std::string& body) {
    // Posted to the path the form submits to. Routing sends a POST on any path to the same
    // handler.
    return curl({"--data-binary", body, web.url("/--WEBBOT-SELF--")});
}

// saves is the number expected once the main thread has run its job. timeAOn and timeAOff are
// expected to be 00:00:00 whenever timer A's times were not stored.
struct TimerCase {
    const char* name;
    std::string storedPassword;
    std::string body;
    bool applied;  // the form got through and changed the settings
    bool errorParagraph;
    int saves;
    // Timer A's times afterwards, as the INI file keeps them.
    const char* timeAOn;
    const char* timeAOff;
};

const std::array<bool, 4> kOnlyA = {true, false, false, false};
const std::array<const char*, 8> kOnlyATimes = {"07.00.00", "08.30.00", "", "", "", "", "", ""};

TEST(WebTimerForm, SetsTheTimersItCanReadAndSaysWhenATimeDidNotRead) {
    // Where timer A's pair does not read (an encoded colon or hour 25), the form is still applied,
    // but nothing is saved and A keeps 00:00:00. With a wrong password the Timer page comes back
    // with no paragraph and no job. With an empty stored password any form gets through.
    // "T1=xTAONx" is answered as the timer form, yet it is not applied.
    const TimerCase cases[] = {
        {"hh.mm.ss with the others empty", "secret", timerForm(kOnlyA, kOnlyATimes, "secret"), true,
         true, 1, "07:00:00", "08:30:00"},
        {"one-digit hour: the eighth character is the next field's &", "secret",
         timerForm(kOnlyA, {"7.00.00", "8.30.00", "", "", "", "", "", ""}, "secret"), true, true, 1,
         "07:00:00", "08:30:00"},
        {"the locale's own separator, sent unencoded", "secret",
         timerForm(kOnlyA, {"07:00:00", "08:30:00", "", "", "", "", "", ""}, "secret"), true, true,
         1, "07:00:00", "08:30:00"},
        {"a percent-encoded colon is not decoded", "secret",
         timerForm(kOnlyA, {"07%3A00%3A00", "08.30.00", "", "", "", "", "", ""}, "secret"), true,
         true, 0, "00:00:00", "00:00:00"},
        {"all four pairs: one save for them all, no paragraph", "secret",
         timerForm({true, true, false, true},
                   {"06.00.00", "07.00.00", "12.00.00", "13.00.00", "23.59.59", "00.00.01",
                    "1.02.03", "4.05.06"},
                   "secret"),
         true, false, 1, "06:00:00", "07:00:00"},
        {"a wrong password changes nothing and says nothing", "secret",
         timerForm(kOnlyA, kOnlyATimes, "guess"), false, false, 0, "00:00:00", "00:00:00"},
        {"the default empty password lets every form through", "",
         timerForm(kOnlyA, kOnlyATimes, ""), true, true, 1, "07:00:00", "08:30:00"},
        {"TAON only inside a value is still the timer form", "secret", "T1=xTAONx", false, false, 0,
         "00:00:00", "00:00:00"},
        {"a time out of range", "secret",
         timerForm(kOnlyA, {"25.00.00", "08.30.00", "", "", "", "", "", ""}, "secret"), true, true,
         0, "00:00:00", "00:00:00"},
    };
    for (const TimerCase& form : cases) {
        SCOPED_TRACE(form.name);
        WebServerFixture web;
        web.setPassword(form.storedPassword);
        web.start();
        const HttpReply reply = post(web, form.body);
        ASSERT_EQ(reply.status, 200) << reply.error;
        std::string expected = RenderPage(web.pages.TimerPage());
        if (form.errorParagraph) {
            expected += kErrorParagraph;
        }
        EXPECT_EQ(reply.body, expected);
        // Exactly one display refresh for every case, whether or not the form gets through.
        EXPECT_EQ(web.displayRefreshes.load(), 1);

        // The answer went out before the main thread did anything.
        EXPECT_EQ(web.saves.load(), 0);
        EXPECT_EQ(web.mainThread.runPending(), form.applied ? 1 : 0);
        EXPECT_EQ(web.saves.load(), form.saves);
        const TDati& settings = web.store.AppSettings();
        if (form.applied) {
            // Timer A's box follows C1TA=ON in the body. The first dialog call must report that
            // same box state.
            EXPECT_EQ(settings.timerEnabled[0], form.body.find("C1TA=ON") != std::string::npos);
            EXPECT_FALSE(settings.timerEnabled[2]);
            EXPECT_EQ(web.dialogCalls.at(0),
                      std::string("box A ") + (settings.timerEnabled[0] ? "1" : "0"));
        } else {
            // Defaults plus the stored password: any field changed by the form would make the two
            // settings differ.
            TDati untouched;
            untouched.webPassword = form.storedPassword;
            EXPECT_EQ(settings, untouched);
            EXPECT_TRUE(web.dialogCalls.empty());
        }
        EXPECT_EQ(web.format.formatTime(settings.timeOn[0].time), form.timeAOn);
        EXPECT_EQ(web.format.formatTime(settings.timeOff[0].time), form.timeAOff);
        if (form.saves > 0) {
            // Stored times take today's date from the manual clock.
            EXPECT_EQ(settings.timeOn[0].date, web.clock.now().date) << "stored on today's date";
            const std::string ini = web.iniText();
            EXPECT_NE(ini.find(std::string("Time A ON=") + form.timeAOn), std::string::npos);
            EXPECT_NE(ini.find(std::string("Time A OFF=") + form.timeAOff), std::string::npos);
        } else {
            // Without a save, no INI file is ever created.
            EXPECT_FALSE(std::filesystem::exists(web.iniPath()));
        }
    }
}

// A settings file that could not be read leaves the password empty and
// every setting at its default: a form applied now would be saved over the
// owner's file. None gets through, whatever password it carries.
TEST(WebTimerForm, WhileTheSettingsFileCannotBeReadNoFormGetsThrough) {
    WebServerFixture web;
    // A directory at the INI path makes loading fail, which leaves a non-empty saveRefusal.
    std::filesystem::create_directory(web.iniPath());
    web.store.LoadSettings(web.clock.now().date);
    ASSERT_FALSE(web.store.saveRefusal().empty());
    web.start();
    const HttpReply reply = post(web, timerForm(kOnlyA, kOnlyATimes, ""));
    ASSERT_EQ(reply.status, 200) << reply.error;
    EXPECT_EQ(reply.body, RenderPage(web.pages.TimerPage()) +
                              R"(<p align="left"> Timer settings NOT changed: the settings file )"
                              "cannot be read, so nothing can be saved. See the event log. </p>");
    // No job is queued and the directory is still there, so nothing was written over the
    // unreadable file.
    EXPECT_EQ(web.mainThread.runPending(), 0);
    EXPECT_EQ(web.saves.load(), 0);
    EXPECT_FALSE(web.store.AppSettings().timerEnabled[0]);
    EXPECT_TRUE(std::filesystem::is_directory(web.iniPath()));
}

TEST(WebTimerForm, TellsTheDialogEachBoxThenThePickersOfEachStoredTimer) {
    WebServerFixture web;
    web.start();
    // Timer B is ticked but its times are "x" and "", so it gets no pickers call. A and C read, so
    // only they do. All four boxes are still reported first, in order.
    const auto form =
        timerForm({false, true, false, false},
                  {"01.00.00", "02.00.00", "x", "", "03.00.00", "04.00.00", "", ""}, "");
    ASSERT_EQ(post(web, form).status, 200);
    web.mainThread.runPending();
    EXPECT_EQ(web.dialogCalls, (std::vector<std::string>{"box A 0", "box B 1", "box C 0", "box D 0",
                                                         "pickers A", "pickers C"}));
    EXPECT_EQ(web.saves.load(), 1);
    EXPECT_EQ(web.store.AppSettings().timerEnabled,
              (std::array<bool, 4>{false, true, false, false}));
}

TEST(WebTimerForm, AFloodOfFormsIsOneMainThreadJobInOrderWithOneSave) {
    WebServerFixture web;
    web.start();
    constexpr int kForms = 30;
    // All 30 posts arrive before the main thread runs. They must merge into one job with one save,
    // applied in the order they were posted.
    for (int form = 0; form < kForms; ++form) {
        // Timer A ends at minute `form`; timer C is ticked by every other form.
        const std::string off =
            "08." + std::string(form < 10 ? "0" : "") + std::to_string(form) + ".00";
        // Timer C is ticked on odd forms. The last form, 29, is odd, so C ends up enabled.
        const std::array<bool, 4> ticked = {true, false, form % 2 == 1, false};
        ASSERT_EQ(
            post(web, timerForm(ticked, {"07.00.00", off.c_str(), "", "", "", "", "", ""}, ""))
                .status,
            200);
    }
    EXPECT_EQ(web.saves.load(), 0);
    EXPECT_EQ(web.mainThread.runPending(), 1);
    EXPECT_EQ(web.saves.load(), 1);
    const TDati& settings = web.store.AppSettings();
    EXPECT_EQ(settings.timeOff[0].time, (TimeOfDay{8, kForms - 1, 0, 0})) << "the last form last";
    EXPECT_EQ(settings.timerEnabled, (std::array<bool, 4>{true, false, true, false}));
    // Five calls per form: four boxes, then pickers for A only. Index form*5+2 is box C, so form
    // 3's call sits at 17 and reads "box C 1".
    ASSERT_EQ(web.dialogCalls.size(), std::size_t{kForms * 5});
    for (int form = 0; form < kForms; ++form) {
        EXPECT_EQ(web.dialogCalls[form * 5 + 2], "box C " + std::to_string(form % 2)) << form;
    }
    EXPECT_NE(web.iniText().find("Time A OFF=08:29:00"), std::string::npos);

    // A form after the run is the next job.
    ASSERT_EQ(post(web, timerForm(kOnlyA, kOnlyATimes, "")).status, 200);
    EXPECT_EQ(web.mainThread.runPending(), 1);
    EXPECT_EQ(web.saves.load(), 2);
}

TEST(WebTimerForm, ReadsTheLocalesSeparatorAndThePointWhereTheLocaleUsesThePoint) {
    // This time format uses "." as the separator. Both "07:00:00" and "8.30.00" must still read.
    WebServerFixture web(DateTimeFormat("%d.%m.%Y", "%H.%M.%S"));
    web.start();
    const auto form = timerForm(kOnlyA, {"07:00:00", "8.30.00", "", "", "", "", "", ""}, "");
    ASSERT_EQ(post(web, form).status, 200);
    web.mainThread.runPending();
    EXPECT_EQ(web.store.AppSettings().timeOn[0].time, (TimeOfDay{7, 0, 0, 0}));
    EXPECT_EQ(web.store.AppSettings().timeOff[0].time, (TimeOfDay{8, 30, 0, 0}));
}

TEST(WebTimerForm, WithoutAPasswordHookNoFormGetsThrough) {
    WebServerFixture web;
    // A handler built with no webPassword hook, called directly without a server.
    WebRequestHandler unwired(WebHooks{.pages = web.pages,
                                       .eventList = web.eventList,
                                       .events = web.eventLog,
                                       .clock = web.clock,
                                       .format = web.format,
                                       .mainThread = web.mainThread});
    const auto reply =
        unwired.IdHTTPServer1CommandGet({"POST", "/", timerForm(kOnlyA, kOnlyATimes, ""), ""});
    // The Timer page comes back with no paragraph and no job queued, so without a password hook
    // the form is refused.
    EXPECT_EQ(reply.body, RenderPage(web.pages.TimerPage()));
    EXPECT_EQ(web.mainThread.runPending(), 0);
}

}  // namespace
}  // namespace brevanto
