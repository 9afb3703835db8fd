// A comparison of secrets whose time does not depend on where they differ,
// so that a client timing its answers learns nothing of a password or a
// form's token one character at a time.
#pragma once

#include <string_view>

namespace brevanto {

// Looks at every byte of the longer text whatever it finds; only the
// lengths are not hidden.
bool equalInConstantTime(std::string_view a, std::string_view b);

}  // namespace brevanto
