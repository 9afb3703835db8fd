// One rendering of a page, as every answer until the page's next change
// sends it: the bytes as served, and the same bytes compressed for clients
// that take gzip. Never changed once made, so any number of answers may
// send it at once, and one still being sent outlives a newer rendering.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "web/tpageweb.h"

namespace brevanto {

struct RenderedPage {
    // The page's revision it shows.
    std::uint64_t revision = 0;
    // Each line followed by one LF.
    std::string plain;
    // `plain` in gzip; empty when it could not be compressed.
    std::string gzip;
};

std::shared_ptr<const RenderedPage> renderPage(const std::vector<TPageWeb>& lines,
                                               std::uint64_t revision);

}  // namespace brevanto
