// The setting and value a control page form posts, read strictly into the
// only thing the control takes, a SettingChange: the setting by its key
// (output_source_priority, max_charging_current, battery_recharge_voltage,
// flag_buzzer, ...) and a value of the form its kind has. Whether the unit
// offers the value is the control's check, not this.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "acquisition/settercommand.h"

namespace brevanto {

struct SettingChangeForm {
    // Nothing when the key names no setting or the value does not read;
    // `error` then says which, for the client.
    std::optional<SettingChange> change;
    std::string error;
};

// A priority: its code, one or two digits (0 utility first, 1 solar first,
// 2 SBU; the charger's 3 only solar). A current: whole amperes, up to three
// digits. A voltage: volts with at most one decimal ("51", "51.2"), "0" for
// the back-to-battery voltage's "battery full". A flag: "1" to enable, "0"
// to disable.
SettingChangeForm readSettingChangeForm(std::string_view key, std::string_view value);

// The setter a key names, and for a flag its letter; nothing for any other key.
std::optional<SettingChange> settingOfKey(std::string_view key);

}  // namespace brevanto
