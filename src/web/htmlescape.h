// Text put into the web pages' markup: whatever a setting's words, a
// journal line or a client's own input hold, it stays text and never
// becomes markup or ends an attribute.
#pragma once

#include <string>
#include <string_view>

namespace brevanto {

// `text` appended to `out` with '<', '>', '&', '"' and '\'' as entities and
// the control characters HTML has no place for dropped.
void appendHtmlEscaped(std::string& out, std::string_view text);
std::string htmlEscaped(std::string_view text);

}  // namespace brevanto
