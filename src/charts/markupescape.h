// Text put into the chart page's markup: whatever a heading or a reading's
// word holds, the page stays well-formed XML, which every browser reads.
#pragma once

#include <string>
#include <string_view>

namespace brevanto {

// `text` appended to `out` with "<", ">", "&" and '"' as entities and the
// control characters XML has no place for dropped.
void appendEscaped(std::string& out, std::string_view text);

}  // namespace brevanto
