// Whether a client takes a gzip-compressed answer, from its Accept-Encoding
// field (RFC 9110, 12.5.3).
#pragma once

#include <string_view>

namespace brevanto {

// True when `field` names gzip (or its old name x-gzip), or "*" without
// naming gzip, with a weight above 0. A weight that does not read leaves
// its coding out: the uncompressed answer is right for every client. The
// field's several lines, when a client sends several, go in joined with
// commas.
bool acceptsGzip(std::string_view field);

}  // namespace brevanto
