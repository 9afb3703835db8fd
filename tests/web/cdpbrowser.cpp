/*
 * Drives headless Chromium over its DevTools pipe. Every command goes through call, which writes a
 * NUL-ended JSON text with a fresh id and reads messages until the answer with that id arrives.
 * Anything else read meanwhile is kept in m_events, so waitForEvent can find an event that came
 * during an earlier call. nextMessage splits the byte stream at NULs and keeps a partial message
 * in m_received across reads. JSON is built and read by string matching: field takes a key's first
 * occurrence anywhere in the text.
 */
#include "cdpbrowser.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <stdexcept>

namespace brevanto::testing {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Only a guard against a browser that hangs.
constexpr auto kAnswerGuard = std::chrono::seconds(30);

// Escapes only the quote, the backslash and newline; other control characters pass through
// unchanged, e.g. say "hi" becomes "say \"hi\"".
std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                out += c;
        }
    }
    return out + "\"";
}

// The JSON string that starts at `at` (its opening quote), decoded; only the
// escapes Chromium writes for page texts.
std::string stringAt(const std::string& json, std::size_t at) {
    std::string out;
    // Stops at the first unescaped quote, or at the end of the text if none comes; a backslash as
    // the last character is kept as it is.
    for (std::size_t i = at + 1; i < json.size() && json[i] != '"'; ++i) {
        if (json[i] != '\\' || i + 1 >= json.size()) {
            out += json[i];
            continue;
        }
        const char escaped = json[++i];
        if (escaped == 'n') {
            out += '\n';
        } else if (escaped == 't') {
            out += '\t';
        } else if (escaped == 'u' && i + 4 < json.size()) {
            const unsigned code = std::stoul(json.substr(i + 1, 4), nullptr, 16);
            out += code < 0x80 ? static_cast<char>(code) : '?';
            i += 4;
        } else {
            out += escaped;
        }
    }
    return out;
}

// Matches the first "name": anywhere in the message, nested objects included; a missing key gives
// an empty string. A quoted value comes back decoded; any other value comes back as raw text up to
// the next comma or closing brace, e.g. "id":7, gives 7.
std::string field(const std::string& json, const std::string& name) {
    const std::string key = "\"" + name + "\":";
    const auto at = json.find(key);
    if (at == std::string::npos) {
        return {};
    }
    const auto value = at + key.size();
    return json[value] == '"' ? stringAt(json, value)
                              : json.substr(value, json.find_first_of(",}", value) - value);
}

std::array<int, 2> makePipe() {
    std::array<int, 2> ends{};
    if (::pipe2(ends.data(), O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot create a pipe");
    }
    return ends;
}

}  // namespace

bool CdpBrowser::available() {
    return ::access(kChromium, X_OK) == 0;
}

CdpBrowser::CdpBrowser(const std::filesystem::path& profile) {
    // Descriptor 3 gets the read end of the command pipe and 4 the write end of the answer pipe.
    // The parent then closes its copies of those ends, so when the browser exits, read returns
    // zero rather than blocking.
    const auto commands = makePipe();
    const auto answers = makePipe();
    m_toBrowser = commands[1];
    m_fromBrowser = answers[0];
    const std::vector<std::string> argv{
        kChromium,
        "--headless",
        "--no-sandbox",
        "--disable-gpu",
        "--disable-quic",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--user-data-dir=" + profile.string(),
        "--remote-debugging-pipe",
        "--window-size=1000,1400",
        "about:blank",
    };
    // Still running at the end, it gets SIGTERM before SIGKILL: SIGTERM lets
    // it take its renderer and zygote processes down with it.
    m_process = std::make_unique<ChildProcess>(
        argv, ChildProcess::Options{.outputFile = profile / "chromium.log",
                                    .descriptors = {{3, commands[0]}, {4, answers[1]}},
                                    .endSignal = SIGTERM});
    ::close(commands[0]);
    ::close(answers[1]);
    // A plain round trip outside any session; the constructor throws if no answer comes within
    // kAnswerGuard.
    call("Browser.getVersion", "{}", false);
}

CdpBrowser::~CdpBrowser() {
    try {
        // A failure to close politely is swallowed, since the pipes are closed and the exit
        // awaited regardless.
        call("Browser.close", "{}", false);
    } catch (const std::exception&) {
        // Ended below in any case.
    }
    ::close(m_toBrowser);
    ::close(m_fromBrowser);
    m_process->waitForExit(std::chrono::seconds(10));
}

void CdpBrowser::open(const std::string& url) {
    // The tab starts blank and is attached, with Page.enable sent, before navigate loads url, so
    // its load event is reported. flatten:true lets later commands carry the sessionId on the same
    // pipe.
    const std::string target =
        field(call("Target.createTarget", R"({"url":"about:blank"})", false), "targetId");
    m_session = field(call("Target.attachToTarget",
                           R"({"targetId":)" + jsonString(target) + R"(,"flatten":true})", false),
                      "sessionId");
    call("Page.enable", "{}");
    navigate(url);
}

void CdpBrowser::navigate(const std::string& url) {
    // Clearing first keeps a load event from an earlier page from satisfying the wait; events that
    // arrive during Page.navigate's own call are still buffered by call.
    m_events.clear();
    call("Page.navigate", R"({"url":)" + jsonString(url) + "}");
    waitForEvent("Page.loadEventFired");
}

// With returnByValue the value comes inline, and field takes its first "value" key: a string comes
// back unquoted and decoded, a number or boolean as raw text.
std::string CdpBrowser::evaluate(const std::string& expression) {
    const std::string result =
        call("Runtime.evaluate",
             R"({"expression":)" + jsonString(expression) + R"(,"returnByValue":true})");
    return field(result, "value");
}

void CdpBrowser::typeInto(const std::string& selector, const std::string& text) {
    evaluate("document.querySelector(" + jsonString(selector) + ").focus()");
    call("Input.insertText", R"({"text":)" + jsonString(text) + "}");
}

void CdpBrowser::evaluateAndWaitForLoad(const std::string& script) {
    // Events are cleared before the script runs, so only the load it triggers is awaited.
    m_events.clear();
    evaluate(script);
    waitForEvent("Page.loadEventFired");
}

std::string CdpBrowser::screenshot() {
    // The PNG arrives as base64, decoded here by hand: characters outside the alphabet, padding
    // '=' included, are skipped. Each character adds six bits, and a byte is emitted once eight
    // are pending, so four characters give 24 bits and three bytes.
    const std::string data = field(call("Page.captureScreenshot", R"({"format":"png"})"), "data");
    static const std::string kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    unsigned bits = 0;
    int count = 0;
    for (const char c : data) {
        const auto value = kAlphabet.find(c);
        if (value == std::string::npos) {
            continue;
        }
        bits = (bits << 6) | static_cast<unsigned>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return bytes;
}

void CdpBrowser::emulateScreen(int width, int height, bool phone) {
    call("Emulation.setDeviceMetricsOverride",
         R"({"width":)" + std::to_string(width) + R"(,"height":)" + std::to_string(height) +
             R"(,"deviceScaleFactor":)" + (phone ? "3" : "1") + R"(,"mobile":)" +
             (phone ? "true" : "false") + "}");
}

void CdpBrowser::disableScripts() {
    call("Emulation.setScriptExecutionDisabled", R"({"value":true})");
}

std::string CdpBrowser::call(const std::string& method, const std::string& params, bool inSession) {
    // Ids rise from 1 and an answer is matched by its exact {"id":N, prefix, so id 1 never matches
    // id 12. A sessionId is added only for session commands once a session exists.
    const int id = m_nextId++;
    std::string message = R"({"id":)" + std::to_string(id) + R"(,"method":)" + jsonString(method) +
                          R"(,"params":)" + params;
    if (inSession && !m_session.empty()) {
        message += R"(,"sessionId":)" + jsonString(m_session);
    }
    message += '}';
    message += '\0';
    if (::write(m_toBrowser, message.data(), message.size()) !=
        static_cast<ssize_t>(message.size())) {
        throw std::runtime_error("cannot send " + method + " to the browser");
    }
    // Every non-matching message is buffered for waitForEvent, and an answer containing an
    // "error": key throws with its whole text.
    const std::string answerStart = R"({"id":)" + std::to_string(id) + ",";
    const auto deadline = SteadyClock::now() + kAnswerGuard;
    for (;;) {
        const std::string answer = nextMessage(deadline);
        if (!answer.starts_with(answerStart)) {
            m_events.push_back(answer);
            continue;
        }
        if (answer.find(R"("error":)") != std::string::npos) {
            throw std::runtime_error(method + " failed: " + answer);
        }
        return answer;
    }
}

void CdpBrowser::waitForEvent(const std::string& method) {
    const std::string wanted = R"("method":")" + method + "\"";
    const auto deadline = SteadyClock::now() + kAnswerGuard;
    // Scans buffered events from the oldest and reads more only when all have been checked. A
    // match drops itself and everything before it, while later events stay for the next wait.
    for (std::size_t seen = 0;; ++seen) {
        while (seen >= m_events.size()) {
            m_events.push_back(nextMessage(deadline));
        }
        if (m_events[seen].find(wanted) != std::string::npos) {
            m_events.erase(m_events.begin(), m_events.begin() + static_cast<long>(seen) + 1);
            return;
        }
    }
}

std::string CdpBrowser::nextMessage(SteadyClock::time_point deadline) {
    for (;;) {
        // A complete buffered message is handed out before any read, so one read holding several
        // messages serves several calls. The poll timeout is the time left to the shared deadline.
        // An expired deadline, a poll timeout or a poll error all throw.
        const auto end = m_received.find('\0');
        if (end != std::string::npos) {
            std::string message = m_received.substr(0, end);
            m_received.erase(0, end + 1);
            return message;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
        pollfd readable{m_fromBrowser, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) != 1) {
            throw std::runtime_error("the browser did not answer in time");
        }
        char buffer[65536];
        const ssize_t got = ::read(m_fromBrowser, buffer, sizeof buffer);
        if (got <= 0) {
            throw std::runtime_error("the browser closed its pipe");
        }
        m_received.append(buffer, static_cast<std::size_t>(got));
    }
}

}  // namespace brevanto::testing
