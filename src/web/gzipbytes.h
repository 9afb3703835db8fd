// Bytes in the gzip format (RFC 1952), as a browser that sends
// "Accept-Encoding: gzip" takes a page.
#pragma once

#include <string>
#include <string_view>

namespace brevanto {

// `bytes` compressed as one gzip member, at the best compression: a page is
// compressed once per change and sent many times, so the time goes where it
// is spent least often. Empty when zlib could not compress (no memory).
std::string gzipBytes(std::string_view bytes);

}  // namespace brevanto
