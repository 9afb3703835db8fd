// The library's response for one of the handler's answers: the body copied,
// or a rendered page's own bytes held until the library has sent them,
// gzip-compressed for a client that takes it.
#pragma once

#include <microhttpd.h>

#include "web/webresponse.h"

namespace brevanto {

// Whether the request's Accept-Encoding lines take gzip.
bool clientTakesGzip(MHD_Connection* connection);

// Nothing when the library has no memory for it. A page's answer says
// "Vary: Accept-Encoding" whichever form it takes, so that a cache between
// client and server keeps the two apart.
MHD_Response* makeReply(const WebResponse& response, bool gzipTaken);

}  // namespace brevanto
