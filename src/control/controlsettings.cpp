#include "control/controlsettings.h"

#include <algorithm>

namespace brevanto {

// A limit below nothing would block every change for good: it reads as none
// sent at all, which the owner gets by turning control off.
ControlSettings controlSettings(const TDati& settings) {
    return {
        settings.controlEnabled, std::max(0, settings.controlDailyWriteLimit),
        settings.controlPriorityCodes == "menu" ? PriorityCodes::Menu : PriorityCodes::Standard};
}

const char* priorityCodesWord(PriorityCodes codes) {
    return codes == PriorityCodes::Menu ? "menu" : "standard";
}

}  // namespace brevanto
