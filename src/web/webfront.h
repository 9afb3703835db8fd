// The program's web side: the request handler with what it needs of the
// program, the server that serves it, the settings the connection threads
// read (the web password, copied under a lock), and where the program has
// a control, the control page with its HTTPS server. Applying the settings
// restarts the server; its failure lines are written here and nowhere
// else. Everything but the handler runs on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/services.h"
#include "store/eventlist.h"
#include "store/settingsstore.h"
#include "web/controlfront.h"
#include "web/pagetemplates.h"
#include "web/webhooks.h"
#include "web/webrequesthandler.h"
#include "web/webserver.h"

namespace brevanto {

class WebFront {
public:
    static constexpr const char* kActivateFailed = "Failed to activate WEB server.";
    static constexpr const char* kDeactivateFailed = "Failed to DE-activate WEB server.";

    // What the pages show and change. The hooks are called on connection
    // threads and must return at once.
    struct Program {
        PageTemplates& pages;
        EventList& eventList;
        SettingsStore& settings;
        // A main-page request, for the ReqByWeb mode's one cycle.
        std::function<void()> wakeReader{};
        // UpdateDisplay, posted to the main thread.
        std::function<void()> requestDisplayRefresh{};
        // The "/Chart" page, the "/metrics" values and the "/api/state"
        // JSON, on connection threads.
        std::function<std::string()> chartPage{};
        std::function<MetricsValues()> metrics{};
        std::function<std::string()> stateJson{};
        // The control and the unit's facts, for the control page; without
        // them "/control" is no page.
        InverterControl* control = nullptr;
        const InverterKnowledge* knowledge = nullptr;
    };

    // Without `serve` the handler answers what tests hand it, but no port is
    // listened on: the default port is shared by the whole machine.
    WebFront(const Services& services, Program program, bool serve, WebServerOptions options = {});
    // Stops the server.
    ~WebFront();
    WebFront(const WebFront&) = delete;
    WebFront& operator=(const WebFront&) = delete;

    // The first step of applying the settings: the password the threads
    // check, then the server restarted on [Http] Port, also when nothing
    // changed.
    void configure(const TDati& settings);
    // "Disable HTTP": stops at once, or starts again on the last port asked
    // for. Not stored.
    void setActive(bool active);
    // The settings dialog's timer controls, which a timer form sets; once the
    // dialog exists.
    void setTimerDialog(TimerDialogSeam dialog) { m_timerDialog = std::move(dialog); }
    // No request reaches the program after this.
    void stop();

    WebRequestHandler& handler() { return m_handler; }
    // The server, when the program serves its pages.
    WebServer* server() { return m_server.get(); }
    // The control page, when the program has a control.
    ControlFront* controlFront() { return m_controlFront.get(); }
    // For the window: where the control page is served over HTTPS and its
    // certificate's fingerprint; empty while it is not.
    ControlPageAddress controlPageAddress() const {
        return m_controlFront != nullptr ? m_controlFront->address() : ControlPageAddress{};
    }

private:
    WebHooks hooks(const Services& services, const Program& program);
    std::unique_ptr<ControlFront> makeControlFront(const Services& services, const Program& program,
                                                   bool serve, const WebServerOptions& options);
    std::string password() const;
    void restart(std::optional<int> port);
    void start(int port);

    EventSink& m_events;
    mutable std::mutex m_passwordMutex;
    std::string m_password;
    TimerDialogSeam m_timerDialog;
    WebRequestHandler m_handler;
    // Its HTTPS server's threads use the handler's throttle.
    std::unique_ptr<ControlFront> m_controlFront;
    // Last, so it stops first: its threads use everything above.
    std::unique_ptr<WebServer> m_server;
};

}  // namespace brevanto
