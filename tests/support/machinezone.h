// The machine's time zone set for a test: the program's local time follows
// TZ, and so do the offsets it writes. The zone the test found is put back
// when the object goes, whatever the test did meanwhile.
#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace brevanto::testing {

class MachineZone {
public:
    explicit MachineZone(const char* zone) {
        if (const char* saved = std::getenv("TZ")) {
            m_saved = saved;
        }
        use(zone);
    }
    ~MachineZone() {
        if (m_saved) {
            setenv("TZ", m_saved->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    MachineZone(const MachineZone&) = delete;
    MachineZone& operator=(const MachineZone&) = delete;

    // Another zone, until the next or the end.
    static void use(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    std::optional<std::string> m_saved;
};

}  // namespace brevanto::testing
