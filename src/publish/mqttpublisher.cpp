#include "publish/mqttpublisher.h"

#include <mqtt/async_client.h>

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/faultreport.h"
#include "publish/invertermessage.h"
#include "publish/mqttpayloads.h"
#include "publish/mqtttopics.h"
#include "publish/statewords.h"

namespace brevanto {

namespace {

constexpr std::chrono::seconds kFirstRetry{1};
constexpr std::chrono::seconds kLongestRetry{30};
constexpr std::chrono::seconds kKeepAlive{30};
constexpr std::chrono::seconds kConnectTimeout{10};
constexpr std::chrono::seconds kGoodbyeTimeout{1};
// Every message at one level: a broker keeps the order of one client's
// messages only within a level, and the configs must come before the state.
constexpr int kQos = 1;
// The messages handed to Paho and not yet sent, at most.
constexpr int kMostWaiting = 1000;

// The reasons the journal tells apart: a broker that does not answer (down,
// lost, out of reach, a failed handshake), and each refusal code of MQTT's
// CONNACK, 1 to 5.
constexpr int kNoAnswer = 0;

// The components of the control entities, whose configs an earlier run may
// have left while the control is off now.
constexpr const char* kControlComponents[] = {"select", "number", "switch"};

int reasonOf(int returnCode) {
    return returnCode >= 1 && returnCode <= 5 ? returnCode : kNoAnswer;
}

// What a refused connect means, in the journal's words.
std::string connectFailure(int code) {
    switch (code) {
        case 1:
            return "the broker refused the protocol version";
        case 2:
            return "the broker refused the client id";
        case 3:
            return "the broker is unavailable";
        case 4:
            return "bad user name or password";
        case 5:
            return "not authorized";
        default:
            return "no connection";
    }
}

}  // namespace

// One connection to one broker for one inverter: Paho's client, its
// callbacks, and what must go again each time the broker comes back.
struct MqttPublisher::Session : mqtt::iaction_listener {
    Session(MqttPublisher& publisher, const MqttSettings& settings, const std::string& id,
            int generation)
        : publisher(publisher),
          settings(settings),
          topics{settings.topic, id, settings.discoveryPrefix},
          generation(generation),
          client(settings.serverUri(), "brevanto-" + id, createOptions()) {}

    // An announce hands Paho every config at once, well over a hundred for
    // a large unit with its controls, and Paho's thread sends them after:
    // its default of 100 messages waiting would refuse the rest. Nothing
    // waits while the broker is away: a publish then fails.
    static mqtt::create_options createOptions() {
        mqtt::create_options options(MQTTVERSION_DEFAULT);
        options.set_max_buffered_messages(kMostWaiting);
        return options;
    }

    void on_failure(const mqtt::token& token) override {
        runReportingFaults("an MQTT connect", [&] {
            publisher.onConnectFailed(generation, settings.serverUri(), token.get_return_code());
        });
    }
    // The connected handler says it, for the first connect and every later one.
    void on_success(const mqtt::token&) override {}

    MqttPublisher& publisher;
    const MqttSettings settings;
    const MqttTopics topics;
    const int generation;
    mqtt::async_client client;
    std::optional<PublishedState> lastSent;
    std::optional<InverterFacts> lastInverter;
};

MqttPublisher::MqttPublisher(Report report, std::string programVersion, Commands commands)
    : m_report(std::move(report)),
      m_programVersion(std::move(programVersion)),
      m_commands(std::move(commands)),
      m_retryDelay(kFirstRetry),
      // Nothing may escape a thread: a fault ends the publishing, and says so.
      m_thread([this] { runReportingFaults("the MQTT publisher", [this] { run(); }); }) {}

MqttPublisher::~MqttPublisher() {
    stop();
}

void MqttPublisher::configure(std::optional<MqttSettings> settings) {
    std::lock_guard lock(m_mutex);
    if (settings == m_settings) {
        return;
    }
    m_settings = std::move(settings);
    m_reconfigure = true;
    m_wake.notify_one();
}

void MqttPublisher::publishState(PublishedState state) {
    std::lock_guard lock(m_mutex);
    if (state.inverterId != m_inverterId) {
        m_inverterId = state.inverterId;
        m_reconfigure = true;
    }
    if (state.firmware != m_firmware) {
        m_firmware = state.firmware;
        m_announce = true;
    }
    m_pendingState = std::move(state);
    m_wake.notify_one();
}

void MqttPublisher::publishLinkStatus(bool online) {
    std::lock_guard lock(m_mutex);
    if (online != m_linkOnline) {
        m_linkOnline = online;
        m_linkChanged = true;
        m_wake.notify_one();
    }
}

void MqttPublisher::publishInverter(InverterFacts facts) {
    InverterShape shape = shapeOf(facts);
    std::lock_guard lock(m_mutex);
    if (shape != m_shape) {
        m_shape = std::move(shape);
        m_announce = true;
    }
    m_pendingInverter = std::move(facts);
    m_wake.notify_one();
}

void MqttPublisher::publishControls(std::optional<ControlEntities> controls) {
    std::lock_guard lock(m_mutex);
    if (controls != m_controls) {
        m_controls = std::move(controls);
        m_announce = true;
        m_wake.notify_one();
    }
}

void MqttPublisher::publishEvent(std::string_view kind, std::string_view text) {
    std::string payload = eventMessage(kind, text);
    std::lock_guard lock(m_mutex);
    if (!m_settings) {
        return;
    }
    if (m_pendingEvents.size() == kHeldEvents) {
        m_pendingEventBytes -= m_pendingEvents.front().size();
        m_pendingEvents.pop_front();
    }
    m_pendingEventBytes += payload.size();
    m_pendingEvents.push_back(std::move(payload));
    m_wake.notify_one();
}

void MqttPublisher::stop() {
    std::call_once(m_stopped, [this] {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_wake.notify_one();
        }
        m_thread.join();
    });
}

bool MqttPublisher::connected() const {
    std::lock_guard lock(m_mutex);
    return m_connected;
}

std::size_t MqttPublisher::heldBytes() const {
    std::lock_guard lock(m_mutex);
    return m_pendingEventBytes + (m_pendingState ? sizeof(PublishedState) : 0);
}

std::uint64_t MqttPublisher::statesSent() const {
    std::lock_guard lock(m_mutex);
    return m_statesSent;
}

void MqttPublisher::run() {
    std::unique_lock lock(m_mutex);
    const auto due = [this] {
        return m_stopping || m_reconfigure || retryDue() ||
               (m_connected && (m_announce || m_linkChanged || m_pendingState.has_value() ||
                                m_pendingInverter.has_value() || !m_pendingEvents.empty() ||
                                !m_leftConfigs.empty()));
    };
    for (;;) {
        // A failure sets the time to try again while this waits.
        while (!due()) {
            if (m_retryAt) {
                m_wake.wait_until(lock, *m_retryAt);
            } else {
                m_wake.wait(lock);
            }
        }
        if (m_stopping) {
            break;
        }
        if (m_reconfigure) {
            m_reconfigure = false;
            const std::optional<MqttSettings> settings = m_settings;
            const std::string id = m_inverterId;
            const int generation = ++m_generation;
            m_connected = false;
            m_announce = false;
            m_downReason.reset();
            m_retryAt.reset();
            m_retryDelay = kFirstRetry;
            if (!settings) {
                m_pendingEvents.clear();
                m_pendingEventBytes = 0;
            }
            lock.unlock();
            closeSession();
            if (settings && !id.empty()) {
                openSession(*settings, id, generation);
            }
            lock.lock();
            continue;
        }
        if (retryDue()) {
            m_retryAt.reset();
            lock.unlock();
            if (m_session) {
                connect();
            }
            lock.lock();
            continue;
        }
        if (m_connected && m_session) {
            Outgoing out;
            out.announce = std::exchange(m_announce, false);
            out.state = std::exchange(m_pendingState, std::nullopt);
            out.events = std::exchange(m_pendingEvents, {});
            m_pendingEventBytes = 0;
            if (std::exchange(m_linkChanged, false) || out.announce) {
                out.linkOnline = m_linkOnline;
            }
            out.firmware = m_firmware;
            out.shape = m_shape;
            out.controls = m_controls;
            out.inverter = std::exchange(m_pendingInverter, std::nullopt);
            out.leftConfigs = std::exchange(m_leftConfigs, {});
            lock.unlock();
            sendNow(out);
            lock.lock();
        }
    }
    lock.unlock();
    closeSession();
}

void MqttPublisher::openSession(const MqttSettings& settings, const std::string& id,
                                int generation) {
    try {
        m_session = std::make_unique<Session>(*this, settings, id, generation);
    } catch (const mqtt::exception& error) {
        m_report("MQTT broker " + settings.serverUri() + " not used: " + error.what() + ".");
        return;
    }
    // The handlers stay until the client goes: a stale session's calls are
    // known by their generation.
    mqtt::async_client& client = m_session->client;
    const std::string uri = settings.serverUri();
    // Paho's threads call these: nothing may escape them either.
    client.set_connected_handler([this, generation, uri](const std::string&) {
        runReportingFaults("an MQTT connect", [&] { onConnected(generation, uri); });
    });
    client.set_connection_lost_handler([this, generation, uri](const std::string& cause) {
        runReportingFaults("an MQTT loss", [&] { onConnectionLost(generation, uri, cause); });
    });
    client.set_message_callback(
        [this, generation, topics = m_session->topics](mqtt::const_message_ptr message) {
            runReportingFaults("an MQTT message", [&] {
                const std::string& topic = message->get_topic();
                if (topic == topics.homeAssistantStatus()) {
                    onHomeAssistantStatus(generation, message->get_payload_str());
                } else if (const std::optional<std::string> key = topics.controlKeyOf(topic)) {
                    onCommand(generation, topic, *key, message->get_payload_str(),
                              message->is_retained());
                } else if (message->is_retained() && !message->get_payload().empty()) {
                    onConfigLeft(generation, topic, message->get_payload_str());
                }
            });
        });
    connect();
}

void MqttPublisher::connect() {
    const MqttSettings& settings = m_session->settings;
    auto options = mqtt::connect_options_builder()
                       .clean_session(true)
                       .keep_alive_interval(kKeepAlive)
                       .connect_timeout(kConnectTimeout)
                       .will(mqtt::message(m_session->topics.status(), "offline", kQos, true))
                       .finalize();
    if (!settings.username.empty()) {
        options.set_user_name(settings.username);
        options.set_password(settings.password);
    }
    if (settings.tls) {
        // The system's certificate authorities, and the broker's name
        // checked against its certificate.
        options.set_ssl(
            mqtt::ssl_options_builder().enable_server_cert_auth(true).verify(true).finalize());
    }
    try {
        m_session->client.connect(options, nullptr, *m_session);
    } catch (const mqtt::exception& error) {
        onDown(
            m_session->generation, kNoAnswer,
            "MQTT broker " + settings.serverUri() + " not reached: " + error.get_error_str() + ".");
    }
}

bool MqttPublisher::retryDue() const {
    return m_retryAt && std::chrono::steady_clock::now() >= *m_retryAt;
}

// A link that does not deliver is said before anything that could show
// the readings as live again (the status, an older state); one that does,
// after the state that shows it.
void MqttPublisher::sendNow(const Outgoing& out) {
    if (out.linkOnline == false) {
        sendLinkStatus(false);
    }
    if (out.announce) {
        announce(out);
    }
    for (const std::string& topic : out.leftConfigs) {
        try {
            m_session->client.publish(topic, "", 0, kQos, true);
        } catch (const mqtt::exception&) {
            // Lost meanwhile: the next return finds it again.
        }
    }
    // The facts change far less often than they are handed over: only what
    // differs from the last sent goes, and everything again on a return.
    const std::optional<InverterFacts>& lastInverter = m_session->lastInverter;
    if (out.inverter && (out.announce || out.inverter != lastInverter)) {
        sendInverter(*out.inverter);
    } else if (out.announce && lastInverter) {
        sendInverter(*lastInverter);
    }
    if (out.state) {
        send(*out.state);
    } else if (out.announce && m_session->lastSent) {
        send(*m_session->lastSent);
    }
    if (out.linkOnline == true) {
        sendLinkStatus(true);
    }
    for (const std::string& event : out.events) {
        try {
            m_session->client.publish(m_session->topics.event(), event.data(), event.size(), kQos,
                                      false);
        } catch (const mqtt::exception&) {
            // Lost meanwhile: the connection-lost handler says so.
        }
    }
}

// Every message of a return, in its order: the status, the command
// topics heard or no longer, Home Assistant's birth subscription, the
// configs of before taken back, the configs.
void MqttPublisher::announce(const Outgoing& out) {
    Session& session = *m_session;
    const bool discovery = session.settings.discovery;
    // Only with discovery: a command topic that no entity shows would be a
    // way in that nobody sees.
    const bool controls = discovery && out.controls && !out.controls->empty();
    try {
        session.client.publish(session.topics.status(), "online", 6, kQos, true);
        // Heard before Home Assistant learns of them; no longer heard before
        // they are taken back.
        followControls(controls);
        std::vector<TopicMessage> configs;
        if (discovery) {
            session.client.subscribe(session.topics.homeAssistantStatus(), kQos);
            configs = discoveryConfigs(
                session.topics, {m_programVersion, out.firmware, session.settings.expireAfter,
                                 out.shape, controls ? *out.controls : ControlEntities{}});
        }
        withdrawConfigsBesides(configs);
        // An earlier run may have left configs retained: the broker sends
        // them on subscribing, and each is taken back. All of them without
        // discovery; the controls' while the control is off.
        if (!discovery) {
            session.client.subscribe(session.topics.discovery("+", "+"), kQos);
        } else if (!out.controls) {
            for (const char* component : kControlComponents) {
                session.client.subscribe(session.topics.discovery(component, "+"), kQos);
            }
        }
        // Counted as kept before they go: taking back one that never
        // arrived costs an empty message, forgetting one that did costs an
        // entity that stays.
        m_retainedConfigs = {session.settings.serverUri(), {}};
        for (const TopicMessage& config : configs) {
            m_retainedConfigs.topics.push_back(config.topic);
        }
        for (const TopicMessage& config : configs) {
            session.client.publish(config.topic, config.payload.data(), config.payload.size(), kQos,
                                   true);
        }
    } catch (const mqtt::exception&) {
        // Lost meanwhile: the next return announces again.
    }
}

void MqttPublisher::followControls(bool offered) {
    Session& session = *m_session;
    if (!offered) {
        session.client.unsubscribe(session.topics.controlCommands());
        return;
    }
    for (const char* component : kControlComponents) {
        session.client.unsubscribe(session.topics.discovery(component, "+"));
    }
    session.client.subscribe(session.topics.controlCommands(), kQos);
}

// Another broker's configs cannot be reached from here: only this one's
// are taken back. One taken back is forgotten only once it went out, so a
// loss meanwhile leaves the rest for the next return.
void MqttPublisher::withdrawConfigsBesides(const std::vector<TopicMessage>& configs) {
    Session& session = *m_session;
    if (m_retainedConfigs.broker != session.settings.serverUri()) {
        return;
    }
    std::vector<std::string>& retained = m_retainedConfigs.topics;
    while (!retained.empty()) {
        const std::string& topic = retained.back();
        const bool replaced = std::any_of(configs.begin(), configs.end(),
                                          [&](const TopicMessage& c) { return c.topic == topic; });
        if (!replaced) {
            session.client.publish(topic, "", 0, kQos, true);
        }
        retained.pop_back();
    }
}

void MqttPublisher::send(const PublishedState& state) {
    Session& session = *m_session;
    const std::string payload = stateMessage(state);
    try {
        session.client.publish(session.topics.state(), payload.data(), payload.size(), kQos, true);
        session.lastSent = state;
        std::lock_guard lock(m_mutex);
        ++m_statesSent;
    } catch (const mqtt::exception&) {
        // Lost meanwhile: the state goes when the broker is back.
        session.lastSent = state;
    }
}

void MqttPublisher::sendInverter(const InverterFacts& facts) {
    Session& session = *m_session;
    const std::string payload = inverterMessage(facts);
    session.lastInverter = facts;
    try {
        session.client.publish(session.topics.inverter(), payload.data(), payload.size(), kQos,
                               true);
    } catch (const mqtt::exception&) {
        // Lost meanwhile: the next return sends it again.
    }
}

void MqttPublisher::sendLinkStatus(bool online) {
    Session& session = *m_session;
    const std::string_view word = online ? kOnline : kOffline;
    try {
        session.client.publish(session.topics.linkStatus(), word.data(), word.size(), kQos, true);
    } catch (const mqtt::exception&) {
        // Lost meanwhile: the next return says it again.
    }
}

void MqttPublisher::closeSession() {
    if (!m_session) {
        return;
    }
    mqtt::async_client& client = m_session->client;
    try {
        if (client.is_connected()) {
            // A goodbye says what the last will would have said.
            client.publish(m_session->topics.status(), "offline", 7, kQos, true)
                ->wait_for(kGoodbyeTimeout);
        }
        // Also ends a connect still under way.
        client.disconnect(kGoodbyeTimeout)->wait_for(kGoodbyeTimeout * 2);
    } catch (const mqtt::exception&) {
        // Not connected, or going anyway.
    }
    m_session.reset();
}

void MqttPublisher::onConnected(int generation, const std::string& uri) {
    std::string line;
    {
        std::lock_guard lock(m_mutex);
        if (generation != m_generation) {
            return;
        }
        m_connected = true;
        m_announce = true;
        m_downReason.reset();
        m_retryAt.reset();
        m_retryDelay = kFirstRetry;
        line = "MQTT broker " + uri + " connected.";
        m_wake.notify_one();
    }
    m_report(line);
}

void MqttPublisher::onConnectFailed(int generation, const std::string& uri, int returnCode) {
    onDown(generation, reasonOf(returnCode),
           "MQTT broker " + uri + " not reached: " + connectFailure(returnCode) + ".");
}

void MqttPublisher::onConnectionLost(int generation, const std::string& uri,
                                     const std::string& cause) {
    onDown(generation, kNoAnswer,
           "MQTT broker " + uri + " lost" + (cause.empty() ? "" : ": " + cause) + ".");
}

// The first failure or loss since the broker was last reached is said, and
// then each change of the reason; an attempt that fails as the last one did
// is not. A loss and a broker that does not answer are one reason: a
// broker that went away is expected not to answer for a while.
void MqttPublisher::onDown(int generation, int why, const std::string& line) {
    {
        std::lock_guard lock(m_mutex);
        if (generation != m_generation) {
            return;
        }
        m_connected = false;
        m_retryAt = std::chrono::steady_clock::now() + m_retryDelay;
        m_retryDelay = std::min(m_retryDelay * 2, kLongestRetry);
        m_wake.notify_one();
        if (std::exchange(m_downReason, why) == why) {
            return;
        }
    }
    m_report(line);
}

void MqttPublisher::onHomeAssistantStatus(int generation, const std::string& payload) {
    if (payload != kOnline) {
        return;
    }
    std::lock_guard lock(m_mutex);
    if (generation == m_generation) {
        m_announce = true;
        m_wake.notify_one();
    }
}

// Only a config this program made for this inverter is taken back: the
// subscription's levels match other programs' too. With discovery on, only
// a control's, and only while the control is off.
void MqttPublisher::onConfigLeft(int generation, const std::string& topic,
                                 const std::string& payload) {
    const nlohmann::json config = nlohmann::json::parse(payload, nullptr, false);
    if (!config.is_object() || !config.contains("unique_id") || !config["unique_id"].is_string()) {
        return;
    }
    const std::string& uniqueId = config["unique_id"].get_ref<const std::string&>();
    std::lock_guard lock(m_mutex);
    if (generation != m_generation || !m_settings) {
        return;
    }
    const std::string ours = "brevanto_" + m_inverterId + "_";
    const bool unwanted = m_settings->discovery
                              ? !m_controls && uniqueId.starts_with(ours + "control_")
                              : uniqueId.starts_with(ours);
    if (unwanted) {
        m_leftConfigs.push_back(topic);
        m_wake.notify_one();
    }
}

// Read against the controls offered now: once they are withdrawn, or for a
// session of before, nothing that still comes reaches the control.
void MqttPublisher::onCommand(int generation, const std::string& topic, const std::string& key,
                              const std::string& payload, bool retained) {
    std::optional<ControlEntities> controls;
    {
        std::lock_guard lock(m_mutex);
        if (generation != m_generation || !m_settings || !m_settings->discovery || !m_controls ||
            m_controls->empty()) {
            return;
        }
        controls = m_controls;
    }
    if (m_commands) {
        m_commands(readControlCommand(*controls, topic, key, payload, retained));
    }
}

}  // namespace brevanto
