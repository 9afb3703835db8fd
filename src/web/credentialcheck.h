// Whether a certificate and a key, as PEM text, make a pair that a server
// can use now: both readable, the key the one the certificate names, the
// certificate not expired. Also the certificate's fingerprint.
#pragma once

#include <gnutls/x509.h>

#include <chrono>
#include <optional>
#include <string>

#include "web/tlscredentials.h"

namespace brevanto {

enum class CredentialFault { None, NoCertificate, NoKey, KeyMismatch, Expired };

struct CredentialCheck {
    CredentialFault fault = CredentialFault::None;
    // Set when there is no fault.
    std::optional<TlsCredentials> credentials;
    // The end of the certificate's validity, once it was read.
    std::chrono::system_clock::time_point expiry{};
};

// The first certificate of `certificatePem` is the server's; any after it
// are its chain and are served as they are.
CredentialCheck checkCredentials(std::string certificatePem, std::string keyPem,
                                 std::chrono::system_clock::time_point now);

// SHA-256 of the certificate's DER as uppercase hex pairs joined by ':';
// empty when it cannot be computed.
std::string certificateFingerprint(gnutls_x509_crt_t certificate);

}  // namespace brevanto
