/*
 * Joins the copied lines into the text a page serves and compresses it once, so every request for
 * this revision reuses both.
 */
#include "web/renderedpage.h"

#include "web/gzipbytes.h"

namespace brevanto {
namespace {

std::string joined(const std::vector<TPageWeb>& lines) {
    // Starts at one byte per line for the LFs, so for "ab" and "c" it reserves 5, the exact size
    // of "ab\nc\n".
    std::size_t size = lines.size();
    for (const auto& line : lines) {
        size += line.text.size();
    }
    std::string page;
    page.reserve(size);
    for (const auto& line : lines) {
        page += line.text;
        page += '\n';
    }
    return page;
}

}  // namespace

std::shared_ptr<const RenderedPage> renderPage(const std::vector<TPageWeb>& lines,
                                               std::uint64_t revision) {
    auto page = std::make_shared<RenderedPage>();
    page->revision = revision;
    page->plain = joined(lines);
    page->gzip = gzipBytes(page->plain);
    return page;
}

}  // namespace brevanto
