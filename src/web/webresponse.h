// What the request handler answers. The server adds the length; an empty
// body goes out with length 0 and without a content type.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "web/renderedpage.h"

namespace brevanto {

struct WebResponse {
    static constexpr const char* kHtml = "text/html; charset=utf-8";
    static constexpr const char* kPlainText = "text/plain; charset=utf-8";
    static constexpr const char* kJson = "application/json";
    // For an answer that is stale by the next reading: no cache between the
    // client and the program may keep it.
    static constexpr const char* kNoStore = "no-store";

    int status = 200;
    std::string body;
    std::string contentType = kHtml;
    // The Cache-Control header's value; none when empty.
    std::string cacheControl{};
    // Further header fields, name and value, sent as they are.
    std::vector<std::pair<std::string, std::string>> headers{};
    // A page answered exactly as rendered, in place of `body`: the server
    // sends the rendering's own bytes without copying them, gzip-compressed
    // to a client that takes that.
    std::shared_ptr<const RenderedPage> page{};

    // What the client reads: the page's bytes, or else the body.
    const std::string& text() const { return page != nullptr ? page->plain : body; }
};

}  // namespace brevanto
