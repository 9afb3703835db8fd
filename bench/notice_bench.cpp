// A warning line pushed to the owner's three channels while one of them
// (Telegram here) never answers: the main thread's time per line, from the
// journal's write through the routing to the channels' queues, and how long
// the two channels that answer take to deliver them.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "notify/notices.h"
#include "platform/queuedinvoker.h"
#include "store/eventlog.h"
#include "support/httprecorder.h"
#include "support/manualclock.h"
#include "support/recordingprompts.h"
#include "support/tempdir.h"

int main() {
    using namespace brevanto;
    using Stopwatch = std::chrono::steady_clock;
    constexpr int kLines = 50;

    testing::TempDir folder;
    testing::ManualClock clock;
    testing::RecordingPrompts prompts;
    QueuedInvoker mainThread;
    const DateTimeFormat format{"%d/%m/%Y", "%H:%M:%S"};
    EventLog journal(clock, format, prompts, folder.path());
    const Services services{clock, format, prompts, mainThread, journal, folder.path()};
    LinkState link;
    testing::HttpRecorder ntfy;
    testing::HttpRecorder webhook;
    testing::SilentServer telegram;
    TDati settings;
    settings.ntfyUrl = ntfy.url("/brevanto");
    settings.webhookUrl = webhook.url("/hook");
    settings.telegramToken = "110201543:bench";
    settings.telegramChatId = "42";
    settings.noticeTopics = {"warnings", "warnings", "warnings"};
    NoticeTransport transport;
    transport.telegramApi = telegram.url("");
    // The lambda reads settings on every call, so settings must outlive notices.
    Notices notices(
        services, journal, [&] { return noticeSettings(settings); }, link, transport);

    std::vector<double> heldUs;
    const auto start = Stopwatch::now();
    // Each line's time covers the journal write plus running what it queued for the main thread,
    // the routing to the channels' queues included.
    for (int i = 0; i < kLines; ++i) {
        const auto lineStart = Stopwatch::now();
        journal.WriteEvent(EventKind::InverterWarning, EventLevel::Warning,
                           "Inverter warning: Battery low alarm.");
        mainThread.runPending();
        heldUs.push_back(
            std::chrono::duration<double, std::micro>(Stopwatch::now() - lineStart).count());
    }
    // Waits only for ntfy and the webhook, up to 60 s from the first line; Telegram never answers,
    // so waiting for it would always run the full minute.
    while ((ntfy.requests().size() < kLines || webhook.requests().size() < kLines) &&
           Stopwatch::now() - start < std::chrono::seconds(60)) {
        mainThread.runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double deliveredMs =
        std::chrono::duration<double, std::milli>(Stopwatch::now() - start).count();
    // Sorted so that heldUs[25] of the 50 is the median and back() the maximum.
    std::sort(heldUs.begin(), heldUs.end());
    std::printf("%d warning lines to ntfy, a webhook and a Telegram that never answers\n", kLines);
    std::printf("main thread per line: median %.1f us, max %.1f us (target: under 1 ms)\n",
                heldUs[heldUs.size() / 2], heldUs.back());
    std::printf("ntfy got %zu, the webhook %zu, in %.0f ms; Telegram's were still waiting\n",
                ntfy.requests().size(), webhook.requests().size(), deliveredMs);
    notices.stop();
    // Zero only when both answering channels received exactly one request per line.
    return ntfy.requests().size() == kLines && webhook.requests().size() == kLines ? 0 : 1;
}
