// What the program hands its MQTT publisher: the state after every finished
// reading that read something new, whether the link delivers, and the
// journal's lines of the kinds an automation waits on (mode switches, the
// line's faults and returns, the connection's lines). It also checks the
// [MQTT] section at every apply and says once in the journal when that
// section cannot be used. While the control of the inverter's settings is
// on, Home Assistant is offered its controls, and their commands go to the
// control (MqttControl). Everything here runs on the main thread; the
// publisher's own lines and the commands reach it through its inbox.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "acquisition/acquisition.h"
#include "control/invertercontrol.h"
#include "link/linkstate.h"
#include "platform/listeners.h"
#include "platform/services.h"
#include "publish/mqttcontrol.h"
#include "publish/mqttpublisher.h"
#include "store/eventlog.h"
#include "store/tdati.h"

namespace brevanto {

class MqttFeed {
public:
    // `durableEnergies` gives a reading's energies as a restart would resume
    // them: what the broker is sent of them.
    using DurableEnergies = std::function<ComputedValues(const ComputedValues&)>;

    MqttFeed(const Services& services, EventLog& journal, Acquisition& acquisition,
             LinkState& linkState, InverterControl& control, std::string programVersion,
             DurableEnergies durableEnergies);
    MqttFeed(const MqttFeed&) = delete;
    MqttFeed& operator=(const MqttFeed&) = delete;

    // The [MQTT] section as checkMqttSettings takes it. The same settings
    // again change nothing; others connect anew.
    void configure(const TDati& settings);
    // Says "offline" and disconnects. Runs once.
    void stop() { m_publisher.stop(); }

    const MqttPublisher& publisher() const { return m_publisher; }

private:
    void publishReading(const Reading& reading);
    void followLink();
    void publishFacts();

    const Services& m_services;
    const LinkState& m_linkState;
    const InverterKnowledge& m_knowledge;
    DurableEnergies m_durableEnergies;
    // Before the publisher, which hands it the commands until it stops.
    MqttControl m_mqttControl;
    MqttPublisher m_publisher;
    bool m_publishing = false;
    std::string m_problem;
    // When the last reading published was read.
    std::optional<LocalDateTime> m_lastReadAt;
    // Go before the publisher does.
    Subscription m_readings;
    Subscription m_events;
    Subscription m_link;
    Subscription m_facts;
};

}  // namespace brevanto
