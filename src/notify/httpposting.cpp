/*
 * Sends one HTTP POST through libcurl and turns what happened into a DeliveryTry: an empty one
 * when the server answered 2xx, otherwise whether another try is worth it and a short reason.
 * postOverHttp initialises libcurl and wraps post() so that any std::exception becomes a retryable
 * failure. post() builds the header list and the easy handle, sets the options and performs the
 * transfer. On a transport error, failed() judges the CURLcode, with reachedServer() saying
 * whether a connection was made. On a completed exchange, answered() judges the status.
 */
#include "notify/httpposting.h"

#include <string>
#include <vector>

namespace brevanto {
namespace {

// Claiming every byte (size * count) lets libcurl discard the answer's body and go on; returning
// fewer would end the transfer with a write error.
std::size_t dropAnswer(char*, std::size_t size, std::size_t count, void*) {
    return size * count;
}

CurlPtr<curl_slist> headerList(const HttpPost& post) {
    // A copy, so appending "Expect:" leaves the caller's headers untouched.
    std::vector<std::string> headers = post.headers;
    // Without it libcurl would wait for a "100 Continue" before a longer body.
    headers.emplace_back("Expect:");
    return curlList(headers);
}

bool isLater(long status) {
    // 503 or 429 gives true, so the notice is tried again; 404 gives false.
    return status >= 500 || status == 408 || status == 425 || status == 429;
}

DeliveryTry answered(long status) {
    if (status >= 200 && status < 300) {
        // An empty failure is what testFinished in notices.cpp reads as sent.
        return {};
    }
    // For example, 401 becomes {false, "HTTP 401"}.
    return {isLater(status), "HTTP " + std::to_string(status)};
}

DeliveryTry failed(CURLcode code, bool connected) {
    switch (code) {
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return {false, "its URL cannot be used"};
        case CURLE_OPERATION_TIMEDOUT:
            // `connected` separates a server that took the connection and was silent from one
            // never reached before the time-out.
            return {true, connected ? "no answer in time" : "no connection"};
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
            return {true, "no connection"};
        default:
            break;
    }
    if (isCertificateFailure(code)) {
        return {true, "its certificate is not trusted"};
    }
    // libcurl's own words for the rest, which never quote the URL.
    return {true, curl_easy_strerror(code)};
}

bool reachedServer(CURL* handle) {
    curl_off_t connectMicroseconds = 0;
    // The connect time stays 0 without a connection; a failing getinfo also leaves 0, which counts
    // as not reached.
    curl_easy_getinfo(handle, CURLINFO_CONNECT_TIME_T, &connectMicroseconds);
    return connectMicroseconds > 0;
}

DeliveryTry post(const HttpPost& post, const CurlTransport& transport) {
    const auto headers = headerList(post);
    const CurlPtr<CURL> handle(curl_easy_init());
    if (!handle || !headers) {
        return {true, "libcurl could not set the request up"};
    }
    CURL* curl = handle.get();
    curl_easy_setopt(curl, CURLOPT_URL, post.url.c_str());
    // Any other scheme fails with CURLE_UNSUPPORTED_PROTOCOL, which failed() marks as a failure
    // for good.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, post.body.data());
    // An explicit size, so a body holding a zero byte is not cut at the first one.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(post.body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Brevanto");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, dropAnswer);
    setCurlTransport(curl, transport);

    const CURLcode code = curl_easy_perform(curl);
    if (code != CURLE_OK) {
        return failed(code, reachedServer(curl));
    }
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    return answered(status);
}

}  // namespace

DeliveryTry postOverHttp(const HttpPost& request, const CurlTransport& transport) {
    try {
        initialiseCurlOnce();
        return post(request, transport);
    } catch (const std::exception&) {
        return {true, "it could not be sent"};
    }
}

}  // namespace brevanto
