// The [Notify] settings as the notices take them: each channel's topics
// from its list, what a channel needs before it sends anything, and the
// lists the settings page writes as its boxes are checked.
#include "notify/noticesettings.h"

#include <gtest/gtest.h>

#include "notify/notice.h"
#include "publish/journalevents.h"

namespace brevanto {
namespace {

// Every event kind, so the name check below covers each one.
constexpr std::array kAllKinds = {EventKind::Plain,           EventKind::ModeSwitch,
                                  EventKind::LineFault,       EventKind::LineRestored,
                                  EventKind::Connection,      EventKind::InverterFault,
                                  EventKind::InverterWarning, EventKind::InverterProblemEnded,
                                  EventKind::InverterSetting, EventKind::InverterSilent};

TEST(NoticeSettings, AFreshSettingsFileSendsNothingAndTakesWhatGoesWrong) {
    const NoticeSettings fresh = noticeSettings(TDati{});
    for (const NoticeChannel channel :
         {NoticeChannel::Ntfy, NoticeChannel::Webhook, NoticeChannel::Telegram}) {
        EXPECT_FALSE(fresh.isSetUp(channel));
        std::vector<bool> takes;
        // Topics are indexed in the order of kNoticeTopicWords, which the written lists below
        // show: faults, warnings, line, battery, silent, summary.
        for (std::size_t topic = 0; topic < kNoticeTopicWords.size(); ++topic) {
            takes.push_back(fresh.takes(channel, static_cast<NoticeTopic>(topic)));
        }
        // By default every channel takes faults, warnings, line and silent, but not battery or
        // summary.
        EXPECT_EQ(takes, (std::vector<bool>{true, true, true, false, true, false}));
    }
    EXPECT_EQ(TDati{}.silentMinutes, 10);
}

TEST(NoticeSettings, TelegramNeedsBothTheTokenAndTheChat) {
    TDati settings;
    settings.telegramToken = "110201543:AAH";
    // A token with no chat is not enough.
    EXPECT_FALSE(noticeSettings(settings).isSetUp(NoticeChannel::Telegram));
    settings.telegramChatId = " 4711 ";
    EXPECT_TRUE(noticeSettings(settings).isSetUp(NoticeChannel::Telegram));
    // The chat id is taken with the spaces around it trimmed.
    EXPECT_EQ(noticeSettings(settings).telegram.chatId, "4711");
}

// One edit of a list: `topic` is set to `listed` in `list`, and `after` is the list that should
// come out.
struct ListCase {
    std::string list;
    NoticeTopic topic;
    bool listed;
    std::string after;
};

TEST(NoticeSettings, ATopicListIsReadLikeTheOwnerWritesItAndWrittenInOneOrder) {
    // Adding battery lands it between line and silent. Words match regardless of case and
    // surrounding spaces, empty items drop, and an unknown word such as faultsx is dropped on
    // rewrite.
    const std::vector<ListCase> cases = {
        {"faults,warnings,line,silent", NoticeTopic::Battery, true,
         "faults,warnings,line,battery,silent"},
        {"faults,warnings,line,silent", NoticeTopic::Faults, false, "warnings,line,silent"},
        {" Summary ,LINE,, ", NoticeTopic::Faults, true, "faults,line,summary"},
        {"faultsx,line", NoticeTopic::Faults, true, "faults,line"},
        {"", NoticeTopic::Silent, true, "silent"},
        {"silent", NoticeTopic::Silent, false, ""},
    };
    for (const ListCase& c : cases) {
        EXPECT_EQ(withNoticeTopic(c.list, c.topic, c.listed), c.after) << c.list;
        // Reading the rewritten list must give back the state just set.
        EXPECT_EQ(listsNoticeTopic(c.after, c.topic), c.listed) << c.after;
    }
    // A word that only begins with a topic's word does not list it.
    EXPECT_FALSE(listsNoticeTopic("faultsx,line", NoticeTopic::Faults));
    EXPECT_TRUE(listsNoticeTopic(" Summary ,LINE", NoticeTopic::Summary));
}

// A webhook and a broker call one happening alike.
TEST(NoticeSettings, TheWebhooksEventNamesAreThoseMqttPublishes) {
    // Both sides must give the same string for each kind.
    for (const EventKind kind : kAllKinds) {
        EXPECT_STREQ(noticeEventName(kind), publishedEventName(kind));
    }
}

}  // namespace
}  // namespace brevanto
