#include "publish/mqttfeed.h"

#include "publish/journalevents.h"
#include "publish/publishedstate.h"

namespace brevanto {

MqttFeed::MqttFeed(const Services& services, EventLog& journal, Acquisition& acquisition,
                   const LinkState& linkState, std::string programVersion)
    : m_services(services),
      m_linkState(linkState),
      m_publisher(
          [this](const std::string& line) {
              m_services.mainThread.post([this, line] { m_services.events.WriteEvent(line); });
          },
          std::move(programVersion)),
      m_readings(acquisition.addReadingListener(
          [this](const Reading& reading) { publishReading(reading); })),
      m_events(
          journal.addListener(kPublishedEventKinds, [this](EventKind kind, std::string_view line) {
              m_publisher.publishEvent(publishedEventName(kind), line);
          })) {}

// A section that cannot be used is said once, not at every apply.
void MqttFeed::configure(const TDati& settings) {
    MqttSettingsCheck mqtt = checkMqttSettings(settings);
    if (mqtt.problem != m_problem && !mqtt.problem.empty()) {
        m_services.events.WriteEvent(EventLevel::Error, "MQTT not started: " + mqtt.problem + ".");
    }
    m_problem = mqtt.problem;
    m_publishing = mqtt.settings.has_value();
    m_publisher.configure(std::move(mqtt.settings));
}

void MqttFeed::publishReading(const Reading& reading) {
    if (!m_publishing) {
        return;
    }
    m_publisher.publishState(publishedState(
        reading, inverterTopicId(m_linkState.inverterSerial(), m_linkState.testMode())));
}

}  // namespace brevanto
