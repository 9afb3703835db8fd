/*
 * Helpers the mail code shares for libcurl: building string lists, one-time global init, sorting
 * out certificate failures, and applying common TLS, time-out and cancellation options to an easy
 * handle. setCurlTransport installs a progress callback only when a cancel flag is given; the
 * callback reads the flag, and a nonzero return makes libcurl abort the transfer.
 */
#include "mail/curlsupport.h"

namespace brevanto {
namespace {

// libcurl asks about once a second, and at every transfer step.
int cancelled(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // cancel is the atomic flag set as XFERINFODATA, so it must outlive the transfer.
    return static_cast<const std::atomic<bool>*>(cancel)->load() ? 1 : 0;
}

}  // namespace

// All items or none: a failed append frees the list built so far and returns null.
CurlPtr<curl_slist> curlList(const std::vector<std::string>& items) {
    curl_slist* list = nullptr;
    for (const std::string& item : items) {
        curl_slist* longer = curl_slist_append(list, item.c_str());
        if (longer == nullptr) {
            curl_slist_free_all(list);
            return nullptr;
        }
        list = longer;
    }
    return CurlPtr<curl_slist>(list);
}

void initialiseCurlOnce() {
    // A function-local static runs curl_global_init once, even across threads; its result is
    // discarded.
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    static_cast<void>(initialised);
}

bool isCertificateFailure(CURLcode code) {
    return code == CURLE_PEER_FAILED_VERIFICATION || code == CURLE_SSL_CONNECT_ERROR ||
           code == CURLE_SSL_CACERT_BADFILE || code == CURLE_SSL_CERTPROBLEM ||
           code == CURLE_SSL_ISSUER_ERROR;
}

void setCurlTransport(CURL* handle, const CurlTransport& transport) {
    if (transport.cancel != nullptr) {
        curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, cancelled);
        curl_easy_setopt(handle, CURLOPT_XFERINFODATA, transport.cancel);
        // Without NOPROGRESS at 0 libcurl never calls the progress callback, and cancellation
        // would not work.
        curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    }
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    // Level 2 requires the certificate's name to match the host.
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    // The file stands in for the CA bundle; the system's CA directory
    // (Debian's libcurl is built with /etc/ssl/certs) is still consulted.
    if (!transport.extraCaFile.empty()) {
        curl_easy_setopt(handle, CURLOPT_CAINFO, transport.extraCaFile.c_str());
    }
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT,
                     static_cast<long>(transport.connectTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, static_cast<long>(transport.totalTimeout.count()));
    // Keeps libcurl from using signals for its time-outs, which matters in a multithreaded
    // program.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
}

}  // namespace brevanto
