/*
 * Keeps the control page's HTTPS server in step with the settings and the control's state, and
 * keeps the page's view current. configure stores the settings and calls follow, which either
 * stops the server or starts it through startHttps when the settings differ from the last ones
 * tried. Around each activation and deactivation the relay is closed and then reopened through
 * releaseRequests, which stop turns into a no-op.
 */
#include "web/controlfront.h"

#include "web/controlpagehtml.h"
#include "web/controlpageview.h"
#include "web/tlscredentials.h"

namespace brevanto {
namespace {

// Ends each journaled failure to start: the plain channel then serves the page to loopback peers
// alone.
constexpr const char* kOnlyHere =
    " Until then the control page is served only to this machine's own browser.";

}  // namespace

ControlServing controlServing(const TDati& settings) {
    return {settings.controlHttpsPort, settings.controlCertificateFile, settings.controlKeyFile};
}

ControlFront::ControlFront(const Services& services, Wiring wiring, bool serve,
                           WebServerOptions options, std::string hostName)
    : m_services(services),
      m_control(wiring.control),
      m_knowledge(wiring.knowledge),
      m_serve(serve),
      m_hostName(std::move(hostName)),
      m_relay(services.mainThread, options.mainThreadPatience),
      m_page({services.clock, wiring.throttle, std::move(wiring.webPassword), m_relay,
              [this](const SettingChange& change) { return request(change); }}),
      m_https([this](const WebRequest& request) { return answerHttps(request); }, options),
      m_stateSubscription(m_control.addStateListener([this] {
          // Control turning on or off decides whether the server runs, so follow comes before the
          // view is rebuilt.
          follow();
          showView();
      })),
      m_factsSubscription(m_knowledge.addChangeListener([this] { showView(); })),
      m_recordSubscription(m_control.addRecordListener(
          [this](const ControlRecord& record) { keepOutcome(record); })) {
    // Gives the page a view before any request, since ControlPage::answer reads the shown view at
    // once.
    showView();
}

ControlFront::~ControlFront() {
    stop();
}

WebResponse ControlFront::answerHttps(const WebRequest& request) {
    if (request.path != kControlPath) {
        return WebResponse{404, {}};
    }
    return m_page.answer(request, ControlPage::Channel::Https);
}

void ControlFront::configure(const TDati& settings) {
    m_serving = controlServing(settings);
    // Only a server that is not running forgets what it tried. A failed start is then retried when
    // the same settings are applied again, and a running server with unchanged settings is not
    // restarted.
    if (!m_https.isActive()) {
        m_tried.reset();
    }
    follow();
}

void ControlFront::stop() {
    // Set first, so follow cannot start the server again and the releaseRequests inside stopHttps
    // leaves the relay closed.
    m_stopped = true;
    m_relay.close();
    stopHttps();
}

void ControlFront::releaseRequests() {
    if (!m_stopped) {
        m_relay.open();
    }
}

// Main thread, inside the relay: the request, and the page at once shows
// whatever it changed.
std::optional<ControlRecord> ControlFront::request(const SettingChange& change) {
    std::optional<ControlRecord> stopped = m_control.request(change, ControlOrigin::Web);
    showView();
    return stopped;
}

void ControlFront::follow() {
    // A port of 0 means no HTTPS server. Forgetting the tried settings here lets the same settings
    // start the server again once control is back on.
    const bool wanted = m_serve && !m_stopped && m_control.enabled() && m_serving.httpsPort != 0;
    if (!wanted) {
        stopHttps();
        m_tried.reset();
        return;
    }
    if (m_tried != m_serving) {
        startHttps();
    }
}

void ControlFront::startHttps() {
    // Recorded before the attempt, so a failure is not retried until configure or follow clears
    // it.
    m_tried = m_serving;
    m_relay.close();
    m_https.deactivate();
    setAddress({});
    const TlsCredentialsResult loaded = loadOrMakeCredentials(
        m_services.root, m_serving.certificateFile, m_serving.keyFile, m_hostName);
    EventSink& events = m_services.events;
    if (!loaded.notice.empty()) {
        events.WriteEvent(EventKind::InverterControl, EventLevel::Warning, loaded.notice);
    }
    if (!loaded.credentials) {
        events.WriteEvent(EventKind::InverterControl, EventLevel::Error, loaded.error + kOnlyHere);
    } else if (!m_https.activate(m_serving.httpsPort, &*loaded.credentials)) {
        events.WriteEvent(EventKind::InverterControl, EventLevel::Error,
                          "Control page over HTTPS: " + m_https.failureReason() + kOnlyHere);
    } else {
        const std::string url =
            "https://" + m_hostName + ":" + std::to_string(m_https.boundPort()) + kControlPath;
        const std::string& fingerprint = loaded.credentials->fingerprint;
        events.WriteEvent(EventKind::InverterControl,
                          "Control page: " + url + ", certificate SHA-256 fingerprint " +
                              fingerprint + "." +
                              (loaded.made ? " The self-signed certificate was made now: check "
                                             "that the browser shows this fingerprint."
                                           : ""));
        setAddress({url, fingerprint});
    }
    // The relay reopens after every outcome, unless the front has been stopped.
    releaseRequests();
}

void ControlFront::stopHttps() {
    if (m_https.isActive()) {
        // Its threads must not wait for this one while it waits for them.
        m_relay.close();
        m_https.deactivate();
        releaseRequests();
    }
    setAddress({});
}

void ControlFront::setAddress(ControlPageAddress address) {
    // Listeners hear only of a real change, and the page's URL is updated before they do.
    if (address == m_address) {
        return;
    }
    m_page.setHttpsUrl(address.url);
    m_address = std::move(address);
    m_addressChanges.notify();
}

void ControlFront::keepOutcome(const ControlRecord& record) {
    m_outcomes.push_front(record);
    // The list is kept newest first and holds at most kOutcomesShown entries: the ninth record
    // pushes the oldest out.
    if (m_outcomes.size() > kOutcomesShown) {
        m_outcomes.pop_back();
    }
    showView();
}

void ControlFront::showView() {
    m_page.show(buildControlPageView(m_control, m_knowledge.facts(),
                                     {m_outcomes.begin(), m_outcomes.end()}));
}

}  // namespace brevanto
