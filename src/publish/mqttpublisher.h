// Publishes the readings and the events to an MQTT broker through Paho's
// asynchronous client, from a thread of its own: the main thread only
// hands over the latest state under a lock and never waits for the
// network. While the broker is away only the latest state is kept, and a
// bounded number of events, so nothing grows however long it stays away.
//
// A first connect that failed is tried again, as is a lost connection,
// after 1 s at first and then at most every 30 s. The publisher's thread
// makes these tries itself: Paho's automatic reconnect tells no failure
// after the first, so a broker that came back refusing the login would
// never be journaled. The journal gets a line when the broker is lost or
// cannot be reached, one each time the reason changes (it does not answer,
// or it refuses the client, and why), and one when it is back; never one
// per attempt. Each time the broker is reached, "online" goes to the
// status topic (retained, with "offline" as the last will), then the
// discovery configs, then the latest state, retained so that a client
// that comes later sees it at once, and the link's status.
//
// The discovery configs stay on the broker (retained) until an empty
// message takes each back: those published before and not wanted any more
// (discovery switched off, another prefix or inverter) are taken back the
// next time that broker is reached.
//
// While the program offers controls (the control is on) and discovery is
// on, their configs go with the others and the publisher subscribes to
// their command topics; each command is read on Paho's thread and handed
// on. Once they are withdrawn it unsubscribes, takes their configs back
// (those an earlier run left too) and drops whatever still comes.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "publish/controlcommand.h"
#include "publish/discoveryconfigs.h"
#include "publish/mqttsettings.h"
#include "publish/publishedstate.h"

namespace brevanto {

class MqttPublisher {
public:
    // Takes the publisher's journal lines, on the publisher's threads.
    using Report = std::function<void(const std::string& line)>;
    // Takes each command for a control as read, on Paho's threads.
    using Commands = std::function<void(ControlCommand command)>;

    static constexpr std::size_t kHeldEvents = 100;

    MqttPublisher(Report report, std::string programVersion, Commands commands = {});
    // Ends as stop() does.
    ~MqttPublisher();
    MqttPublisher(const MqttPublisher&) = delete;
    MqttPublisher& operator=(const MqttPublisher&) = delete;

    // Empty settings turn publishing off. Settings that differ from the
    // last ones connect again; the same ones change nothing.
    void configure(std::optional<MqttSettings> settings);
    // Replaces a state not sent yet. Nothing goes out until a state names
    // the inverter; one that names another inverter connects again, under
    // that inverter's topics and last will. A state that brings another
    // firmware announces the device again.
    void publishState(PublishedState state);
    // Whether the link delivers readings. "online" goes after the state
    // handed over before it, so that nothing older shows as live; "offline"
    // goes before anything else still waiting. It is "offline" until told.
    void publishLinkStatus(bool online);
    // What the unit says of itself, sent retained when it differs from what
    // went last. Entities it brings or takes away announce the device again.
    void publishInverter(InverterFacts facts);
    // The controls Home Assistant is offered: nothing while the control is
    // off. Others than before announce the device again.
    void publishControls(std::optional<ControlEntities> controls);
    // Safe on any thread.
    void publishEvent(std::string_view kind, std::string_view text);
    // Says "offline", then disconnects, waiting a second at most. Runs once.
    void stop();

    // Any thread: whether the broker is connected now, what is held for it
    // (the state and the events waiting, in bytes), and the states sent.
    bool connected() const;
    std::size_t heldBytes() const;
    std::uint64_t statesSent() const;

private:
    struct Session;
    // What one turn of the publisher's thread sends, taken under the lock.
    struct Outgoing {
        bool announce = false;
        std::optional<PublishedState> state;
        std::deque<std::string> events;
        // The link's status, when it changed or the broker came back.
        std::optional<bool> linkOnline;
        std::string firmware;
        InverterShape shape;
        std::optional<ControlEntities> controls;
        std::optional<InverterFacts> inverter;
        // Configs an earlier run left retained, to be taken back.
        std::vector<std::string> leftConfigs;
    };
    // The configs a broker keeps for this publisher, as last published.
    struct RetainedConfigs {
        std::string broker;
        std::vector<std::string> topics;
    };

    void run();
    // On the publisher's thread: the work it was woken for.
    void openSession(const MqttSettings& settings, const std::string& id, int generation);
    void closeSession();
    void connect();
    // Whether the wait after a failure or a loss is over; under the lock.
    bool retryDue() const;
    void sendNow(const Outgoing& out);
    void announce(const Outgoing& out);
    // Subscribes to the commands, no longer looking for control configs
    // left behind; or stops hearing them.
    void followControls(bool offered);
    // Empties on the configs of before that `configs` do not replace.
    void withdrawConfigsBesides(const std::vector<TopicMessage>& configs);
    void send(const PublishedState& state);
    void sendLinkStatus(bool online);
    void sendInverter(const InverterFacts& facts);

    // Paho's callbacks, on its threads, for the session `generation`.
    void onConnected(int generation, const std::string& uri);
    void onConnectFailed(int generation, const std::string& uri, int returnCode);
    void onConnectionLost(int generation, const std::string& uri, const std::string& cause);
    // `why` tells the reasons apart: kNoAnswer, or the broker's refusal code.
    void onDown(int generation, int why, const std::string& line);
    void onHomeAssistantStatus(int generation, const std::string& payload);
    void onConfigLeft(int generation, const std::string& topic, const std::string& payload);
    // A message on a command topic: `key` is the setting its topic names.
    void onCommand(int generation, const std::string& topic, const std::string& key,
                   const std::string& payload, bool retained);

    const Report m_report;
    const std::string m_programVersion;
    const Commands m_commands;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    // What the program asked for.
    std::optional<MqttSettings> m_settings;
    std::string m_inverterId;
    bool m_reconfigure = false;
    bool m_stopping = false;
    // What waits for the broker.
    std::optional<PublishedState> m_pendingState;
    std::deque<std::string> m_pendingEvents;
    std::size_t m_pendingEventBytes = 0;
    bool m_linkOnline = false;
    bool m_linkChanged = false;
    std::string m_firmware;
    InverterShape m_shape;
    std::optional<ControlEntities> m_controls;
    std::optional<InverterFacts> m_pendingInverter;
    // What the broker said, for the session `m_generation`.
    int m_generation = 0;
    bool m_connected = false;
    bool m_announce = false;
    std::vector<std::string> m_leftConfigs;
    // Why the broker is not reached, as last journaled; empty while it is
    // reached, or before the first attempt ended.
    std::optional<int> m_downReason;
    // When to try again, after a failure or a loss; and the wait after the
    // next one, doubled each time up to the longest.
    std::optional<std::chrono::steady_clock::time_point> m_retryAt;
    std::chrono::seconds m_retryDelay;
    std::uint64_t m_statesSent = 0;

    // The publisher's thread's own.
    std::unique_ptr<Session> m_session;
    RetainedConfigs m_retainedConfigs;

    std::once_flag m_stopped;
    std::thread m_thread;
};

}  // namespace brevanto
