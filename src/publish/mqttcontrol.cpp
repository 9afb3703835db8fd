#include "publish/mqttcontrol.h"

#include <utility>

namespace brevanto {

MqttControl::MqttControl(const Services& services, InverterControl& control,
                         const InverterKnowledge& knowledge, Offer offer)
    : m_services(services),
      m_control(control),
      m_knowledge(knowledge),
      m_offer(std::move(offer)),
      m_controlState(control.addStateListener([this] { follow(); })),
      m_facts(knowledge.addChangeListener([this] { follow(); })) {}

void MqttControl::take(ControlCommand command) {
    m_services.mainThread.post(
        [this, alive = std::weak_ptr<int>(m_alive), command = std::move(command)] {
            if (!alive.expired()) {
                handle(command);
            }
        });
}

// The facts change with every warning read: the controls are offered again
// only when what the unit offers changed.
void MqttControl::follow() {
    std::optional<ControlEntities> offered;
    if (m_control.enabled()) {
        offered = controlEntities(m_knowledge.facts());
    }
    if (offered != m_offered) {
        m_offered = offered;
        m_offer(std::move(offered));
    }
}

// A command read before the control was turned off is not asked: the
// control hears nothing from MQTT while it is off.
void MqttControl::handle(const ControlCommand& command) {
    if (!m_control.enabled()) {
        return;
    }
    if (!command.change) {
        m_services.events.WriteEvent(EventKind::InverterControl, EventLevel::Warning,
                                     command.refusal);
        return;
    }
    m_control.request(*command.change, ControlOrigin::Mqtt);
}

}  // namespace brevanto
