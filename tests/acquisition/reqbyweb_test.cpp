/*
 * Tests ReqByWebClick through hooks that read and write a plain Settings struct, so each test can
 * check the settings a click changed, whether the reader was woken, and what reached the event
 * sink. Checking the option turns AutoReconnect off and posts two messages. Clearing it restores
 * AutoReconnect and the dialog's reconnect box from the remembered setting and resumes the reader
 * once.
 */
#include "acquisition/reqbyweb.h"

#include <gtest/gtest.h>

#include "support/recordingeventsink.h"

namespace brevanto {
namespace {

// Each field is what one hook reads or writes; resumed counts calls to the resume hook.
struct Settings {
    bool autoReConnect = false;
    bool remembered = false;
    bool dialogReconnect = false;
    bool reqByWeb = false;
    int resumed = 0;
};

// The lambdas capture s by reference, so s must outlive the returned hooks; the order matches
// ReqByWebHooks' members.
ReqByWebHooks hooksFor(Settings& s) {
    return {[&s] { return s.autoReConnect; },   [&s](bool on) { s.autoReConnect = on; },
            [&s] { return s.remembered; },      [&s](bool on) { s.dialogReconnect = on; },
            [&s](bool on) { s.reqByWeb = on; }, [&s] { ++s.resumed; }};
}

TEST(ReqByWebClick, CheckingItTurnsTheReconnectWatchdogOff) {
    Settings s{.autoReConnect = true, .remembered = true};
    testing::RecordingEventSink events;
    ReqByWebClick(true, events, hooksFor(s));
    EXPECT_FALSE(s.autoReConnect);
    EXPECT_TRUE(s.reqByWeb);
    EXPECT_EQ(s.resumed, 0);
    EXPECT_EQ(events.messages(),
              (std::vector<std::string>{"**Warning** by selecting the option *requested by web* "
                                        "the option *AutoReconnect* has been disabled.",
                                        "Setting RequestByWeb option."}));
}

TEST(ReqByWebClick, ClearingItBringsBackWhatTheSettingsSaidAndWakesTheReader) {
    // Both values are run because clearing copies the remembered setting into two places.
    for (const bool remembered : {true, false}) {
        Settings s{.remembered = remembered, .reqByWeb = true};
        testing::RecordingEventSink events;
        ReqByWebClick(false, events, hooksFor(s));
        EXPECT_EQ(s.autoReConnect, remembered);
        EXPECT_EQ(s.dialogReconnect, remembered);
        EXPECT_FALSE(s.reqByWeb);
        EXPECT_EQ(s.resumed, 1);
        EXPECT_EQ(events.messages(), std::vector<std::string>{"Leaving RequestByWeb option."});
    }
}

}  // namespace
}  // namespace brevanto
