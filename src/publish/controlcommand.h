// A command that came for one of the control entities, read strictly on
// the publisher's thread before anything else sees it: the topic must name
// a setting on offer, and the payload must be exactly one of a select's
// options, a number of volts with at most one decimal in the entity's
// range, or ON / OFF for a switch. Anything else asks for nothing and says
// in one line what came and what the entity takes. What is taken is a
// SettingChange, the only thing the control accepts: there is no way to
// pass a command's text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "acquisition/settercommand.h"
#include "publish/controlentities.h"

namespace brevanto {

struct ControlCommand {
    // What it asks for; nothing when it asks for no value on offer.
    std::optional<SettingChange> change;
    // Then why, as the journal's line.
    std::string refusal;
};

// The longest payload read: every option and number is far shorter.
inline constexpr std::size_t kLongestControlPayload = 32;

// `topic` as it came and `key` the setting its level names. A command the
// broker kept (`retained`) may be any age, and would come again at every
// connect: it is never taken.
ControlCommand readControlCommand(const ControlEntities& offered, std::string_view topic,
                                  std::string_view key, std::string_view payload, bool retained);

}  // namespace brevanto
