/*
 * Asks the system for its host name, leaving the zeroed buffer's last byte unwritten so that the
 * text stays terminated.
 */
#include "web/hostname.h"

#include <limits.h>
#include <unistd.h>

namespace brevanto {

std::string machineHostName() {
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') {
        return "localhost";
    }
    return name;
}

}  // namespace brevanto
