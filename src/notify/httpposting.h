// One HTTP POST through libcurl, on a channel's worker thread, never the
// main thread: https checked against the system's CAs, redirects not
// followed (a token must not travel on to another host), the answer's body
// dropped. What it came to is said in words fit for the journal: a status
// ("HTTP 401") or what went wrong, never the URL, which may hold a token.
// Never throws.
#pragma once

#include "mail/curlsupport.h"
#include "mail/deliveryworker.h"
#include "notify/noticepost.h"

namespace brevanto {

// Delivered on a 2xx. Worth another try: no connection, no answer in time,
// a certificate that did not check out (a board's clock may be wrong until
// it has synchronised), and the server's "later" (5xx, 408, 425, 429).
// Any other answer is for good.
DeliveryTry postOverHttp(const HttpPost& post, const CurlTransport& transport);

}  // namespace brevanto
