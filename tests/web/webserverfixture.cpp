/*
 * Assembles the fixture's parts and wires the request handler to them through a WebHooks set of
 * references and lambdas that capture the fixture. Server threads call the password and state-JSON
 * hooks while the test thread may be setting them, so both are read under their own mutexes. Other
 * hooks only count display refreshes and saves, or record dialog calls as strings that tests
 * compare. The server is bound to any free port so that tests can run side by side.
 */
#include "webserverfixture.h"

#include <gtest/gtest.h>

namespace brevanto::testing {
namespace {

// Maps a timer index to its letter: 0 gives "A" and 3 gives "D".
std::string timerLetter(int timer) {
    return std::string(1, static_cast<char>('A' + timer));
}

// Tests run side by side, each on a free port of its own.
WebServerOptions onAnyFreePort(WebServerOptions options) {
    options.anyFreePortForTests = true;
    return options;
}

}  // namespace

// Members are built in the header's declaration order, not the order of this list. dir, clock,
// format and pages already exist when eventLog is built, and store exists before handler takes the
// hooks.
WebServerFixture::WebServerFixture(DateTimeFormat timeFormat, WebServerOptions options)
    : format(std::move(timeFormat)),
      eventLog(clock, format, prompts, dir.path()),
      store(SettingsFile(iniPath(), format), eventLog),
      handler(hooks()),
      server([this](const WebRequest& request) { return handler.IdHTTPServer1CommandGet(request); },
             onAnyFreePort(options)) {
    // Templates are built before start(), so no request can arrive before they exist.
    pages.BuildPageTemplates();
}

WebHooks WebServerFixture::hooks() {
    return WebHooks{
        .pages = pages,
        .eventList = eventList,
        .events = eventLog,
        .clock = clock,
        .format = format,
        .mainThread = mainThread,
        .webPassword =
            [this] {
                std::lock_guard lock(m_passwordMutex);
                return m_password;
            },
        .wakeReader =
            [this] {
                // Does nothing unless reqByWeb is set and a resume function was given before
                // start.
                if (reqByWeb && m_resumeReader) {
                    m_resumeReader();
                }
            },
        .stateJson =
            [this] {
                std::lock_guard lock(m_stateMutex);
                return m_stateJson;
            },
        .settingsSaveRefusal = [this] { return store.saveRefusal(); },
        .requestDisplayRefresh = [this] { ++displayRefreshes; },
        .appSettings = [this]() -> TDati& { return store.AppSettings(); },
        .saveSettings =
            [this] {
                // Counts every save call, so tests can tell how many saves a run of forms caused.
                ++saves;
                store.SaveSettings();
            },
        .timerDialog = {.enableBox =
                            [this](int timer, bool checked) {
                                // For example, timer 1 checked records "box B 1". The bool is
                                // promoted to int, which gives "1" or "0".
                                dialogCalls.push_back("box " + timerLetter(timer) + " " +
                                                      std::to_string(checked));
                            },
                        .pickers =
                            [this](int timer, const LocalDateTime&, const LocalDateTime&) {
                                dialogCalls.push_back("pickers " + timerLetter(timer));
                            }},
    };
}

void WebServerFixture::start() {
    // Port 0 together with anyFreePortForTests. A failed ASSERT ends only start(), but the test is
    // still marked failed.
    ASSERT_TRUE(server.activate(0)) << server.failureReason();
}

std::string WebServerFixture::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port()) + path;
}

void WebServerFixture::setPassword(const std::string& password) {
    // Written both to the settings and to the mutex-guarded copy that the webPassword hook reads.
    store.AppSettings().webPassword = password;
    std::lock_guard lock(m_passwordMutex);
    m_password = password;
}

void WebServerFixture::setStateJson(std::string json) {
    std::lock_guard lock(m_stateMutex);
    m_stateJson = std::move(json);
}

std::string WebServerFixture::iniText() const {
    // A missing INI file reads as an empty string instead of failing.
    return std::filesystem::exists(iniPath()) ? readFile(iniPath()) : std::string();
}

}  // namespace brevanto::testing
