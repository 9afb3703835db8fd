/*
 * Wires the fixture together. The journal's echo records each line with its level under m_mutex,
 * which echoed() and echoedAt() also take. transport() and setUpChannels() point every channel at
 * its loopback recorder, and start() builds Notices over the current settings. Settings edits
 * belong before start(), which passes them to configure.
 */
#include "noticesfixture.h"

#include "support/waituntil.h"

namespace brevanto::testing {

using namespace std::chrono_literals;

NoticesFixture::NoticesFixture() {
    journal.setEcho([this](EventLevel level, std::string_view line) {
        std::lock_guard lock(m_mutex);
        m_echoed.emplace_back(level, std::string(line));
    });
    // The serial the webhook's "inverter" field is expected to carry.
    link.setInverterSerial("92932004102443");
}

NoticeTransport NoticesFixture::transport() const {
    NoticeTransport transport;
    transport.telegramApi = telegram.url("");
    // Three retry waits of a millisecond each: a passing failure is tried four times, once plus
    // once per delay, and given up almost at once.
    transport.retryDelays = {1ms, 1ms, 1ms};
    return transport;
}

void NoticesFixture::setUpChannels() {
    settings.ntfyUrl = ntfy.url("/brevanto-alerts");
    settings.ntfyToken = kNtfyToken;
    settings.webhookUrl = webhook.url("/hooks/solar");
    settings.telegramToken = kBotToken;
    settings.telegramChatId = "-1001234567890";
}

void NoticesFixture::start(NoticeTransport transport) {
    notices = std::make_unique<Notices>(
        services, journal, [this] { return noticeSettings(settings); }, link, std::move(transport));
    // configure takes the settings as they stand at this moment, so changes made after start() are
    // not passed through it.
    notices->configure(settings);
}

bool NoticesFixture::served(const std::function<bool()>& done) {
    // The invoker is what waitUntil serves between checks of done.
    return waitUntil(done, invoker);
}

std::vector<std::string> NoticesFixture::echoed() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> lines;
    for (const auto& [level, line] : m_echoed) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> NoticesFixture::echoedAt(EventLevel wanted) const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> lines;
    for (const auto& [level, line] : m_echoed) {
        if (level == wanted) {
            lines.push_back(line);
        }
    }
    return lines;
}

std::vector<std::string> NoticesFixture::bodies(const HttpRecorder& recorder) {
    std::vector<std::string> result;
    for (const RecordedRequest& request : recorder.requests()) {
        result.push_back(request.body);
    }
    return result;
}

}  // namespace brevanto::testing
