// A self-signed certificate and its new key, for a server that has no
// certificate of the owner's: browsers warn once, and the owner checks the
// fingerprint the program shows against the one the browser shows.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "web/tlscredentials.h"

namespace brevanto {

// An ECDSA P-256 key and a v3 certificate signed with it by SHA-256: CN
// "Brevanto on <hostName>", names hostName, localhost and 127.0.0.1, a
// random serial, valid from a day before `now` (a client whose clock is
// behind still takes it) for ten years, CA:FALSE, for signatures and TLS
// servers only. None when GnuTLS could not make it; `error` (when given)
// then says why.
std::optional<TlsCredentials> makeSelfSignedCredentials(const std::string& hostName,
                                                        std::string* error);
std::optional<TlsCredentials> makeSelfSignedCredentials(const std::string& hostName,
                                                        std::string* error,
                                                        std::chrono::system_clock::time_point now);

}  // namespace brevanto
