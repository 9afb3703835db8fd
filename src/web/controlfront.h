// The control page's side of the web: while control is on, a second server
// that speaks HTTPS alone and serves only "/control", with the owner's
// certificate or the self-signed one kept in the data folder; the page's
// view, made anew whenever the unit's facts, the control's state or an
// outcome change; and the relay that takes a change to the main thread.
// Starting the HTTPS server journals its address and the certificate's
// fingerprint, which the owner checks against the browser's; a failure
// journals why and leaves the page to this machine's own browser.
// Everything but answerPlain runs on the main thread.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "acquisition/inverterknowledge.h"
#include "control/invertercontrol.h"
#include "platform/listeners.h"
#include "platform/services.h"
#include "store/tdati.h"
#include "web/controlpage.h"
#include "web/controlrequestrelay.h"
#include "web/hostname.h"
#include "web/submissionthrottle.h"
#include "web/webserver.h"
#include "web/webserveroptions.h"

namespace brevanto {

// [Control] HttpsPort, CertificateFile, KeyFile.
struct ControlServing {
    int httpsPort = 0;  // 0: no HTTPS server
    std::string certificateFile;
    std::string keyFile;
    bool operator==(const ControlServing&) const = default;
};
ControlServing controlServing(const TDati& settings);

// Where the owner's browser finds the page over HTTPS and what it should
// show of the certificate; both empty while the HTTPS server does not run.
struct ControlPageAddress {
    std::string url;          // "https://solar-shed:8443/control"
    std::string fingerprint;  // "AB:01:...", SHA-256
    bool operator==(const ControlPageAddress&) const = default;
};

class ControlFront {
public:
    // How many outcomes the page lists.
    static constexpr std::size_t kOutcomesShown = 8;

    struct Wiring {
        InverterControl& control;
        const InverterKnowledge& knowledge;
        SubmissionThrottle& throttle;
        // [Main] Password as stored; called on connection threads.
        std::function<std::string()> webPassword;
    };

    // Without `serve` no HTTPS server is started (as the plain one is not).
    ControlFront(const Services& services, Wiring wiring, bool serve, WebServerOptions options,
                 std::string hostName = machineHostName());
    // Stops the HTTPS server.
    ~ControlFront();
    ControlFront(const ControlFront&) = delete;
    ControlFront& operator=(const ControlFront&) = delete;

    // The HTTPS server follows the settings and whether control is on.
    void configure(const TDati& settings);
    // Around a stop of the plain server: its connection threads must not
    // be left waiting for the main thread while it waits for them.
    void holdRequests() { m_relay.close(); }
    void releaseRequests();
    // The HTTPS server stopped, and no change taken any more.
    void stop();

    // The plain server's "/control", on its connection threads.
    WebResponse answerPlain(const WebRequest& request) {
        return m_page.answer(request, ControlPage::Channel::Plain);
    }

    // For the window: where the page is served over HTTPS, told to the
    // listeners whenever it changes.
    const ControlPageAddress& address() const { return m_address; }
    [[nodiscard]] Subscription addAddressListener(std::function<void()> listener) const {
        return m_addressChanges.add(std::move(listener));
    }
    // The HTTPS server, for tests: the port it listens on.
    const WebServer& httpsServer() const { return m_https; }

private:
    WebResponse answerHttps(const WebRequest& request);
    void follow();
    void startHttps();
    void stopHttps();
    void setAddress(ControlPageAddress address);
    void showView();
    void keepOutcome(const ControlRecord& record);
    std::optional<ControlRecord> request(const SettingChange& change);

    const Services& m_services;
    InverterControl& m_control;
    const InverterKnowledge& m_knowledge;
    const bool m_serve;
    const std::string m_hostName;
    bool m_stopped = false;
    ControlServing m_serving;
    // The settings the HTTPS server last tried to start with, while control
    // is on: the same settings are not tried again until they are applied
    // again, so a failure is journaled once for each Apply.
    std::optional<ControlServing> m_tried;
    std::deque<ControlRecord> m_outcomes;
    ControlPageAddress m_address;
    mutable Listeners<> m_addressChanges;
    ControlRequestRelay m_relay;
    ControlPage m_page;
    // After the page and the relay: its threads use them.
    WebServer m_https;
    Subscription m_stateSubscription;
    Subscription m_factsSubscription;
    Subscription m_recordSubscription;
};

}  // namespace brevanto
