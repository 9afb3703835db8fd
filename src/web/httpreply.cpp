#include "web/httpreply.h"

#include <strings.h>

#include <memory>
#include <string>

#include "web/acceptencoding.h"

namespace brevanto {
namespace {

using HeldPage = std::shared_ptr<const RenderedPage>;

// MHD_KeyValueIterator, so nothing may leave it: without the memory for
// the field, the answer goes out uncompressed.
MHD_Result collectAcceptEncoding(void* cls, MHD_ValueKind /*kind*/, const char* key,
                                 const char* value) noexcept {
    auto& field = *static_cast<std::string*>(cls);
    if (key == nullptr || value == nullptr ||
        ::strcasecmp(key, MHD_HTTP_HEADER_ACCEPT_ENCODING) != 0) {
        return MHD_YES;
    }
    try {
        field += field.empty() ? "" : ",";
        field += value;
        return MHD_YES;
    } catch (...) {
        field.clear();
        return MHD_NO;
    }
}

// MHD_ContentReaderFreeCallback: the library is done with the page's bytes.
void releasePage(void* cls) noexcept {
    delete static_cast<HeldPage*>(cls);
}

MHD_Response* pageReply(const HeldPage& page, bool gzipTaken) {
    const bool compressed = gzipTaken && !page->gzip.empty();
    const std::string& bytes = compressed ? page->gzip : page->plain;
    auto held = std::make_unique<HeldPage>(page);
    // The library only reads the buffer; its interface is not const.
    MHD_Response* reply = MHD_create_response_from_buffer_with_free_callback_cls(
        bytes.size(), const_cast<char*>(bytes.data()), &releasePage, held.get());
    if (reply == nullptr) {
        return nullptr;
    }
    held.release();
    // Without its encoding header the compressed bytes would be garbage to
    // the client: no answer is better.
    if (MHD_add_response_header(reply, MHD_HTTP_HEADER_VARY, MHD_HTTP_HEADER_ACCEPT_ENCODING) !=
            MHD_YES ||
        (compressed &&
         MHD_add_response_header(reply, MHD_HTTP_HEADER_CONTENT_ENCODING, "gzip") != MHD_YES)) {
        MHD_destroy_response(reply);
        return nullptr;
    }
    return reply;
}

MHD_Response* bodyReply(const std::string& body) {
    // Copied by the library before this returns, so the text may go.
    return MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()),
                                           MHD_RESPMEM_MUST_COPY);
}

}  // namespace

bool clientTakesGzip(MHD_Connection* connection) {
    std::string field;
    MHD_get_connection_values(connection, MHD_HEADER_KIND, &collectAcceptEncoding, &field);
    return acceptsGzip(field);
}

MHD_Response* makeReply(const WebResponse& response, bool gzipTaken) {
    MHD_Response* reply =
        response.page != nullptr ? pageReply(response.page, gzipTaken) : bodyReply(response.body);
    if (reply == nullptr) {
        return nullptr;
    }
    if (!response.text().empty()) {
        MHD_add_response_header(reply, MHD_HTTP_HEADER_CONTENT_TYPE, response.contentType.c_str());
    }
    // An answer that tells caches not to keep it goes out with that word or
    // not at all: a kept copy would show an old reading as the present. The
    // further fields guard the control page the same way.
    bool complete = response.cacheControl.empty() ||
                    MHD_add_response_header(reply, MHD_HTTP_HEADER_CACHE_CONTROL,
                                            response.cacheControl.c_str()) == MHD_YES;
    for (const auto& [name, value] : response.headers) {
        complete =
            complete && MHD_add_response_header(reply, name.c_str(), value.c_str()) == MHD_YES;
    }
    if (!complete) {
        MHD_destroy_response(reply);
        return nullptr;
    }
    return reply;
}

}  // namespace brevanto
