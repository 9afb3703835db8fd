// The settings dialog's Notifications tab, driven by its controls' names as
// a user drives it: each channel's fields and topic boxes shown from the
// settings and their edits taken into the working copy, the alarm's
// minutes, and "Send a test" against a real web server on loopback: resting
// until the notices are there, resting while its test is on its way, and
// showing the outcome.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "notify/notices.h"
#include "runtime/eventloopdrain.h"
#include "support/httprecorder.h"
#include "support/hubbuilder.h"
#include "support/waituntil.h"
#include "ui/tsetting.h"

namespace brevanto {
namespace {

// HubBuilder supplies buildHub, the recording prompts, and the dir the INI is saved in.
class NotificationsTabTest : public ::testing::Test, protected testing::HubBuilder {
protected:
    // Builds the hub from the given INI text, so each test starts from its own [Notify] values.
    void open(const std::string& ini = {}) {
        hub = buildHub(invoker, ini);
        hub->FormCreate();
        setting = std::make_unique<TSetting>(*hub, prompts);
        setting->show();
        // Opens on the Notifications tab, as a user would before editing it.
        field<QTabWidget>("PageControl1")->setCurrentWidget(field<QWidget>("TabNotify"));
    }
    // The notices as the program will build them, given to the dialog.
    void connectNotices() {
        // Only the Telegram base is set; the retry delays stay at their defaults.
        NoticeTransport transport;
        transport.telegramApi = server.url("");
        // Reads the applied settings, not the working copy, so edits reach a test only after
        // Apply.
        notices = std::make_unique<Notices>(
            hub->services(), hub->eventLog(),
            [this] { return noticeSettings(hub->settings().AppSettings()); }, hub->linkState(),
            transport);
        // Until this call the dialog has no way to send, and its test buttons stay disabled.
        setting->setNoticeTests({
            .send = [this](NoticeChannel channel) { notices->sendTest(channel); },
            .addFinishedListener =
                [this](auto listener) {
                    // Whatever the registration returns is handed back to the dialog.
                    return notices->addTestFinishedListener(std::move(listener));
                },
        });
    }
    // Lets Qt handle events in 5 ms steps between checks, so the dialog's signals and the server's
    // replies get through.
    static bool spinUntil(const std::function<bool()>& done) {
        return testing::waitUntil(done, [] { QTest::qWait(5); });
    }

    template <typename Widget>
    Widget* field(const char* name) {
        // findChild searches the dialog's descendants by object name.
        auto* widget = setting->findChild<Widget*>(QString::fromLatin1(name));
        // A missing control is reported by its name; the null is still returned.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QCheckBox* box(const char* name) { return field<QCheckBox>(name); }
    QPushButton* button(const char* name) { return field<QPushButton>(name); }
    std::string outcome(const char* name) { return field<QLabel>(name)->text().toStdString(); }
    // The working copy that the dialog's edits go into, kept apart from the applied AppSettings.
    TDati& pending() { return hub->settings().PendingSettings(); }

    QueuedInvoker invoker;
    // Goes before the invoker, so no queued drain outlives it.
    EventLoopDrain drain{invoker};
    testing::HttpRecorder server;
    // Members are destroyed in reverse order: the dialog goes first, then the notices, then the
    // hub they both use.
    std::unique_ptr<Hub> hub;
    std::unique_ptr<Notices> notices;
    std::unique_ptr<TSetting> setting;
};

TEST_F(NotificationsTabTest, ShowsEachChannelsSettingsWithTheTokensHidden) {
    open(
        "[Notify]\nNtfyUrl=https://ntfy.sh/solar-shed\nNtfyToken=tk_abc\n"
        "WebhookTopics=battery,summary\nTelegramToken=110201543:AAH\nTelegramChatId=4711\n"
        "SilentMinutes=25\n");
    auto* pages = field<QTabWidget>("PageControl1");
    EXPECT_EQ(pages->tabText(pages->indexOf(field<QWidget>("TabNotify"))),
              QStringLiteral("Notifications"));
    EXPECT_EQ(field<QLineEdit>("NtfyUrl")->text(), QStringLiteral("https://ntfy.sh/solar-shed"));
    EXPECT_EQ(field<QLineEdit>("NtfyToken")->text(), QStringLiteral("tk_abc"));
    EXPECT_EQ(field<QLineEdit>("NtfyToken")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(field<QLineEdit>("TelegramToken")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(field<QLineEdit>("TelegramChatId")->text(), QStringLiteral("4711"));
    EXPECT_EQ(field<QSpinBox>("SilentMinutes")->value(), 25);
    // The default topics, and the webhook's own.
    const std::vector<std::pair<const char*, bool>> topics = {
        {"NtfyFaults", true},     {"NtfyWarnings", true},     {"NtfyLine", true},
        {"NtfyBattery", false},   {"NtfySilent", true},       {"NtfySummary", false},
        {"WebhookFaults", false}, {"WebhookBattery", true},   {"WebhookSummary", true},
        {"TelegramSilent", true}, {"TelegramSummary", false},
    };
    for (const auto& [name, checked] : topics) {
        EXPECT_EQ(box(name)->isChecked(), checked) << name;
    }
    // Filling the fields from the settings counts as no edit.
    EXPECT_FALSE(button("Button4")->isEnabled()) << "the show ends with Apply disabled";
}

TEST_F(NotificationsTabTest, TheWorkingCopyTakesTheEditsAndApplySavesThem) {
    open();
    QTest::keyClicks(field<QLineEdit>("WebhookUrl"), QStringLiteral("https://hooks.lan/solar"));
    QTest::keyClicks(field<QLineEdit>("TelegramToken"), QStringLiteral("110201543:AAH"));
    // Each click flips one topic in that channel's list, starting from the default
    // faults,warnings,line,silent.
    box("NtfyFaults")->click();
    box("WebhookSummary")->click();
    box("TelegramBattery")->click();
    field<QSpinBox>("SilentMinutes")->setValue(0);

    EXPECT_EQ(pending().webhookUrl, "https://hooks.lan/solar");
    EXPECT_EQ(pending().telegramToken, "110201543:AAH");
    // Unchecking faults leaves warnings,line,silent.
    EXPECT_EQ(pending().noticeTopics[0], "warnings,line,silent");
    // Summary is added at the end, in the fixed topic order.
    EXPECT_EQ(pending().noticeTopics[1], "faults,warnings,line,silent,summary");
    // Battery is placed between line and silent.
    EXPECT_EQ(pending().noticeTopics[2], "faults,warnings,line,battery,silent");
    EXPECT_EQ(pending().silentMinutes, 0);
    // Zero shows as "never" in the box.
    EXPECT_EQ(field<QSpinBox>("SilentMinutes")->text(), QStringLiteral("never"));
    EXPECT_EQ(hub->settings().AppSettings().webhookUrl, "") << "not live before Apply";

    // Button4 is Apply: it writes brevanto.INI in the test's dir and makes the edits live.
    button("Button4")->click();
    const std::string saved = testing::readFile(dir / "brevanto.INI");
    EXPECT_NE(saved.find("[Notify]"), std::string::npos);
    EXPECT_NE(saved.find("WebhookTopics=faults,warnings,line,silent,summary"), std::string::npos);
    EXPECT_NE(saved.find("SilentMinutes=0"), std::string::npos);
    EXPECT_EQ(hub->settings().AppSettings().noticeTopics[2], "faults,warnings,line,battery,silent");
}

TEST_F(NotificationsTabTest, SendATestRestsUntilTheNoticesAreThere) {
    open();
    for (const char* name : {"NtfyTest", "WebhookTest", "TelegramTest"}) {
        // No notices are connected yet, so there is nothing to send a test with.
        EXPECT_FALSE(button(name)->isEnabled()) << name;
    }
    connectNotices();
    for (const char* name : {"NtfyTest", "WebhookTest", "TelegramTest"}) {
        EXPECT_TRUE(button(name)->isEnabled()) << name;
    }
}

TEST_F(NotificationsTabTest, SendATestRestsWhileItsTestIsOnItsWayAndShowsHowItWent) {
    // Set in the INI, the webhook URL is live before any click.
    open("[Notify]\nWebhookUrl=" + server.url("/hook") + "\n");
    connectNotices();

    button("WebhookTest")->click();
    // The button is disabled at once and the outcome says the test is on its way, before any
    // answer arrives.
    EXPECT_FALSE(button("WebhookTest")->isEnabled());
    EXPECT_EQ(outcome("WebhookOutcome"), "Sending a test...");
    ASSERT_TRUE(spinUntil([this] { return button("WebhookTest")->isEnabled(); }));
    EXPECT_EQ(outcome("WebhookOutcome"), "Test notice sent to the webhook.");
    EXPECT_EQ(server.requests().size(), 1U);

    // A refusal: the outcome names the HTTP status.
    server.answerWith(401);
    button("WebhookTest")->click();
    ASSERT_TRUE(spinUntil([this] { return button("WebhookTest")->isEnabled(); }));
    EXPECT_EQ(outcome("WebhookOutcome"), "Notice to the webhook not sent: HTTP 401.");

    // ntfy has no URL, so the answer comes at once without a send, and the button never rests.
    button("NtfyTest")->click();
    EXPECT_TRUE(button("NtfyTest")->isEnabled());
    EXPECT_EQ(outcome("NtfyOutcome"), "ntfy is not set up: give the topic's URL.");
}

TEST_F(NotificationsTabTest, ATestOffersToApplyTheEditsFirst) {
    open();
    connectNotices();
    QTest::keyClicks(field<QLineEdit>("WebhookUrl"), QString::fromStdString(server.url("/hook")));
    // Queued before the click so the dialog's question is answered Yes.
    prompts.queueAnswer(PromptAnswer::Yes);
    button("WebhookTest")->click();
    // The typed URL is still pending, so the test first asks to apply it.
    EXPECT_EQ(prompts.questions(), std::vector<std::string>{"Apply data before?"});
    ASSERT_TRUE(spinUntil([this] { return button("WebhookTest")->isEnabled(); }));
    EXPECT_EQ(outcome("WebhookOutcome"), "Test notice sent to the webhook.");
    // Yes applied the edit, which is why the notices, reading AppSettings, reached the server.
    EXPECT_EQ(hub->settings().AppSettings().webhookUrl, server.url("/hook"));
}

}  // namespace
}  // namespace brevanto
