#include "publish/mqttfeed.h"

#include "publish/journalevents.h"
#include "publish/publishedstate.h"

namespace brevanto {

MqttFeed::MqttFeed(const Services& services, EventLog& journal, Acquisition& acquisition,
                   LinkState& linkState, InverterControl& control, std::string programVersion,
                   DurableEnergies durableEnergies)
    : m_services(services),
      m_linkState(linkState),
      m_knowledge(acquisition.knowledge()),
      m_durableEnergies(std::move(durableEnergies)),
      m_mqttControl(services, control, m_knowledge,
                    [this](std::optional<ControlEntities> controls) {
                        m_publisher.publishControls(std::move(controls));
                    }),
      m_publisher(
          [this](const std::string& line) {
              m_services.mainThread.post([this, line] { m_services.events.WriteEvent(line); });
          },
          std::move(programVersion),
          [this](ControlCommand command) { m_mqttControl.take(std::move(command)); }),
      m_readings(acquisition.addReadingListener(
          [this](const Reading& reading) { publishReading(reading); })),
      m_events(journal.addListener(kPublishedEventKinds,
                                   [this](EventKind kind, std::string_view line) {
                                       m_publisher.publishEvent(publishedEventName(kind), line);
                                   })),
      m_link(linkState.addChangeListener([this] { followLink(); })),
      m_facts(m_knowledge.addChangeListener([this] { publishFacts(); })) {}

void MqttFeed::publishFacts() {
    if (m_publishing) {
        m_publisher.publishInverter(m_knowledge.facts());
    }
}

// A section that cannot be used is said once, not at every apply.
void MqttFeed::configure(const TDati& settings) {
    MqttSettingsCheck mqtt = checkMqttSettings(settings);
    if (mqtt.problem != m_problem && !mqtt.problem.empty()) {
        m_services.events.WriteEvent(EventLevel::Error, "MQTT not started: " + mqtt.problem + ".");
    }
    m_problem = mqtt.problem;
    m_publishing = mqtt.settings.has_value();
    // Readings that were not handed over cannot be shown as live: the link
    // is said to deliver again with the next one.
    if (!m_publishing) {
        m_publisher.publishLinkStatus(false);
    }
    m_publisher.configure(std::move(mqtt.settings));
    publishFacts();
}

// A cycle that read nothing new repeats the last good reading: sent again,
// it would keep Home Assistant showing old values as live.
void MqttFeed::publishReading(const Reading& reading) {
    if (!m_publishing || !reading.readAt || reading.readAt == m_lastReadAt) {
        return;
    }
    m_lastReadAt = reading.readAt;
    const ComputedValues energies =
        m_durableEnergies ? m_durableEnergies(reading.computed) : reading.computed;
    PublishedState state = publishedState(
        reading, energies, inverterTopicId(m_linkState.inverterSerial(), m_linkState.testMode()));
    withFacts(state, m_knowledge.facts());
    m_publisher.publishState(std::move(state));
    m_publisher.publishLinkStatus(reading.link == LinkPhase::Running);
}

void MqttFeed::followLink() {
    if (m_linkState.phase() != LinkPhase::Running) {
        m_publisher.publishLinkStatus(false);
    }
}

}  // namespace brevanto
