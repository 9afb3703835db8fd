// Owners of GnuTLS's X.509 objects and of the bytes it hands out, so that
// every way out of a function that made them frees them. A key's deinit
// also wipes its numbers from memory.
#pragma once

#include <gnutls/gnutls.h>
#include <gnutls/x509.h>

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace brevanto {

struct X509CertificateRelease {
    void operator()(gnutls_x509_crt_t certificate) const { gnutls_x509_crt_deinit(certificate); }
};
struct X509PrivateKeyRelease {
    void operator()(gnutls_x509_privkey_t key) const { gnutls_x509_privkey_deinit(key); }
};

using X509Certificate =
    std::unique_ptr<std::remove_pointer_t<gnutls_x509_crt_t>, X509CertificateRelease>;
using X509PrivateKey =
    std::unique_ptr<std::remove_pointer_t<gnutls_x509_privkey_t>, X509PrivateKeyRelease>;

// Null when GnuTLS found no memory for them.
inline X509Certificate newX509Certificate() {
    gnutls_x509_crt_t certificate = nullptr;
    return X509Certificate(gnutls_x509_crt_init(&certificate) < 0 ? nullptr : certificate);
}
inline X509PrivateKey newX509PrivateKey() {
    gnutls_x509_privkey_t key = nullptr;
    return X509PrivateKey(gnutls_x509_privkey_init(&key) < 0 ? nullptr : key);
}

// GnuTLS's view of bytes it only reads; its struct is older than const.
inline gnutls_datum_t datumOf(std::string_view bytes) {
    return {reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data())),
            static_cast<unsigned int>(bytes.size())};
}

// The bytes of a datum GnuTLS allocated, which is freed here.
inline std::string takeDatum(gnutls_datum_t& datum) {
    std::string bytes(reinterpret_cast<const char*>(datum.data), datum.size);
    gnutls_free(datum.data);
    datum = {nullptr, 0};
    return bytes;
}

}  // namespace brevanto
