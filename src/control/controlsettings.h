// The [Control] settings as the control reads them.
#pragma once

#include "acquisition/settercommand.h"
#include "store/tdati.h"

namespace brevanto {

struct ControlSettings {
    bool enabled = false;
    int dailyWriteLimit = 20;
    PriorityCodes priorityCodes = PriorityCodes::Standard;

    bool operator==(const ControlSettings&) const = default;
};

ControlSettings controlSettings(const TDati& settings);

// "standard", "menu": how the settings file names a numbering.
const char* priorityCodesWord(PriorityCodes codes);

}  // namespace brevanto
