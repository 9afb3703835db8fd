// A form's body as browsers send it (application/x-www-form-urlencoded),
// read strictly: "name=value" pairs joined by '&', '+' a blank and "%XX" a
// byte. A body that is not exactly that, or names a field twice, reads as
// nothing at all, so no field can be smuggled past a check by a second copy
// of it or by an encoding one reader takes and another does not.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace brevanto {

using FormFields = std::map<std::string, std::string, std::less<>>;

// The fields, decoded; nothing for a body that is no such form.
std::optional<FormFields> readFormFields(std::string_view body);

}  // namespace brevanto
