/*
 * Checks a PEM certificate and private key with GnuTLS and returns them as TlsCredentials,
 * together with the certificate's SHA-256 fingerprint, only when both import, the key belongs to
 * the certificate and the certificate is still valid at `now`. Otherwise a single fault is
 * reported, tested in the order: certificate, key, match, expiry. The GnuTLS objects are held in
 * owning wrappers, so they are released however the check ends.
 */
#include "web/credentialcheck.h"

#include <algorithm>
#include <array>

#include "web/gnutlsobjects.h"

namespace brevanto {
namespace {

// Large enough for any digest GnuTLS makes.
using DigestBuffer = std::array<unsigned char, 64>;

X509Certificate importCertificate(const std::string& pem) {
    X509Certificate certificate = newX509Certificate();
    const gnutls_datum_t text = datumOf(pem);
    // An empty holder means allocation or parsing failed; callers test it as a bool.
    if (certificate && gnutls_x509_crt_import(certificate.get(), &text, GNUTLS_X509_FMT_PEM) < 0) {
        certificate.reset();
    }
    return certificate;
}

// No password: the program starts unattended, so a key must be readable
// without one.
X509PrivateKey importKey(const std::string& pem) {
    X509PrivateKey key = newX509PrivateKey();
    const gnutls_datum_t text = datumOf(pem);
    if (key && gnutls_x509_privkey_import2(key.get(), &text, GNUTLS_X509_FMT_PEM, nullptr, 0) < 0) {
        key.reset();
    }
    return key;
}

// The key ids are digests of the public key, so equal ids mean the private
// key is the one the certificate was issued for.
bool keyFits(gnutls_x509_crt_t certificate, gnutls_x509_privkey_t key) {
    DigestBuffer certificateId{};
    DigestBuffer keyId{};
    // Each size is the buffer's capacity on the way in and the id's length on the way out.
    size_t certificateIdSize = certificateId.size();
    size_t keyIdSize = keyId.size();
    if (gnutls_x509_crt_get_key_id(certificate, GNUTLS_KEYID_USE_SHA256, certificateId.data(),
                                   &certificateIdSize) < 0 ||
        gnutls_x509_privkey_get_key_id(key, GNUTLS_KEYID_USE_SHA256, keyId.data(), &keyIdSize) <
            0) {
        return false;
    }
    // Only the filled bytes are compared, and only after the lengths match.
    return certificateIdSize == keyIdSize &&
           std::equal(certificateId.begin(), certificateId.begin() + certificateIdSize,
                      keyId.begin());
}

}  // namespace

// Colon-separated upper-case hex pairs, e.g. a 32-byte digest gives 95 characters; an empty string
// when GnuTLS cannot compute it.
std::string certificateFingerprint(gnutls_x509_crt_t certificate) {
    DigestBuffer digest{};
    size_t size = digest.size();
    if (gnutls_x509_crt_get_fingerprint(certificate, GNUTLS_DIG_SHA256, digest.data(), &size) < 0) {
        return {};
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        if (i > 0) {
            text += ':';
        }
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 0x0F];
    }
    return text;
}

CredentialCheck checkCredentials(std::string certificatePem, std::string keyPem,
                                 std::chrono::system_clock::time_point now) {
    CredentialCheck check;
    const X509Certificate certificate = importCertificate(certificatePem);
    if (!certificate) {
        check.fault = CredentialFault::NoCertificate;
        return check;
    }
    // The expiry is filled in before the key is checked, so it is reported even alongside a key
    // fault.
    check.expiry = std::chrono::system_clock::from_time_t(
        gnutls_x509_crt_get_expiration_time(certificate.get()));
    const X509PrivateKey key = importKey(keyPem);
    if (!key) {
        check.fault = CredentialFault::NoKey;
    } else if (!keyFits(certificate.get(), key.get())) {
        check.fault = CredentialFault::KeyMismatch;
    } else if (check.expiry <= now) {
        check.fault = CredentialFault::Expired;
    } else {
        check.credentials = TlsCredentials{std::move(certificatePem), std::move(keyPem),
                                           certificateFingerprint(certificate.get())};
    }
    return check;
}

}  // namespace brevanto
