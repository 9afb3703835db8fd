// Text put into a page's markup (the web pages, the chart page's SVG):
// whatever a setting's words, a journal line, a heading or a client's own
// input hold, it stays text and never becomes markup or ends an attribute,
// and the page stays well-formed XML.
#pragma once

#include <string>
#include <string_view>

namespace brevanto {

// `text` appended to `out` with '<', '>', '&', '"' and '\'' as entities and
// the control characters markup has no place for dropped (tab and line
// feed stay).
void appendMarkupEscaped(std::string& out, std::string_view text);
std::string markupEscaped(std::string_view text);

}  // namespace brevanto
