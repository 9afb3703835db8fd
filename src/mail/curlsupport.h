// What every libcurl transfer of the program shares, mail or notice: the
// handles freed with their owners, the library set up once, a transfer that
// the program's end cuts short, and the peer's certificate checked against
// the system's CAs.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace brevanto {

struct CurlCleanup {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

template <typename T>
using CurlPtr = std::unique_ptr<T, CurlCleanup>;

// The texts as a libcurl list (headers, recipients); null when it could not
// be made.
CurlPtr<curl_slist> curlList(const std::vector<std::string>& items);

// curl_global_init is not to be raced by two worker threads; the first
// caller runs it, whichever thread that is.
void initialiseCurlOnce();

struct CurlTransport {
    // Trusted besides the system's CAs: a test's own certificate.
    std::filesystem::path extraCaFile{};
    std::chrono::seconds connectTimeout{30};
    std::chrono::seconds totalTimeout{120};
    // When set, the transfer is cut short soon after it turns true.
    const std::atomic<bool>* cancel = nullptr;
};

// The certificate checks, the time-outs and the cancel on `handle`; no
// signal, since this runs on a worker thread and signals are the program's.
void setCurlTransport(CURL* handle, const CurlTransport& transport);

// A peer that could not be trusted (or no TLS session with it): nothing
// was handed over.
bool isCertificateFailure(CURLcode code);

}  // namespace brevanto
