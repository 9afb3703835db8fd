// The control's side of MQTT, on the main thread: which controls Home
// Assistant is offered (none while the control is off, else those the
// unit's facts give), and each command the publisher read, handed over from
// Paho's thread and asked of the control as coming from MQTT, or, when it
// asks for no value on offer, journaled as a warning. The control's own
// checks, day's limit and journal apply to every change asked here.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "acquisition/inverterknowledge.h"
#include "control/invertercontrol.h"
#include "platform/listeners.h"
#include "platform/services.h"
#include "publish/controlcommand.h"
#include "publish/controlentities.h"

namespace brevanto {

class MqttControl {
public:
    // Told on the main thread whenever what is offered changes.
    using Offer = std::function<void(std::optional<ControlEntities> controls)>;

    // Offers nothing until the control is turned on.
    MqttControl(const Services& services, InverterControl& control,
                const InverterKnowledge& knowledge, Offer offer);
    MqttControl(const MqttControl&) = delete;
    MqttControl& operator=(const MqttControl&) = delete;

    // Any thread: a command as the publisher read it. The publisher that
    // calls this must stop before this goes; a command still on its way to
    // the main thread then is dropped.
    void take(ControlCommand command);

private:
    void follow();
    void handle(const ControlCommand& command);

    const Services& m_services;
    InverterControl& m_control;
    const InverterKnowledge& m_knowledge;
    Offer m_offer;
    std::optional<ControlEntities> m_offered;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    Subscription m_controlState;
    Subscription m_facts;
};

}  // namespace brevanto
