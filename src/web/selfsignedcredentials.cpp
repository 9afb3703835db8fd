/*
 * Builds a fresh ECDSA key and a self-signed server certificate with GnuTLS and exports both as
 * PEM. makeCredentials runs the steps in a fixed order: key generation, identity and validity,
 * alternative names, uses, the self-signature, then export. Each step runs only while every
 * earlier one returned a non-negative code. The first negative code is passed back to
 * makeSelfSignedCredentials, which turns it into a message.
 */
#include "web/selfsignedcredentials.h"

#include <gnutls/crypto.h>

#include <array>
#include <ctime>

#include "web/credentialcheck.h"
#include "web/gnutlsobjects.h"

namespace brevanto {
namespace {

using std::chrono::system_clock;

// X.509 version 3, which the extensions added by setNames and setUses require.
constexpr unsigned kCertificateVersion = 3;
constexpr std::chrono::years kValidity{10};
// 128 random bits: a client that has seen an earlier certificate of the
// same name never meets the same serial again.
constexpr std::size_t kSerialBytes = 16;
constexpr std::array<unsigned char, 4> kLoopbackAddress{127, 0, 0, 1};
constexpr const char* kLocalHost = "localhost";

time_t tenYearsAfter(system_clock::time_point now) {
    // The date is moved by whole years and the time of day is added back afterwards, so expiry
    // keeps the same clock time ten years on.
    const auto day = std::chrono::floor<std::chrono::days>(now);
    auto date = std::chrono::year_month_day{day} + kValidity;
    if (!date.ok()) {  // the 29th of February
        // A leap day plus ten years falls in a year without one; clamping to the month's last day
        // makes it the 28th.
        date = date.year() / date.month() / std::chrono::last;
    }
    return system_clock::to_time_t(std::chrono::sys_days{date} + (now - day));
}

// Positive and of full length: DER reads the first bit as a sign.
int setRandomSerial(gnutls_x509_crt_t certificate) {
    std::array<unsigned char, kSerialBytes> serial{};
    const int code = gnutls_rnd(GNUTLS_RND_NONCE, serial.data(), serial.size());
    if (code < 0) {
        return code;
    }
    // Clearing the top bit keeps the number positive, and setting the next one keeps the first
    // byte non-zero so DER keeps all 16 bytes: 0xFF becomes 0x7F and 0x00 becomes 0x40.
    serial[0] = static_cast<unsigned char>((serial[0] & 0x7F) | 0x40);
    return gnutls_x509_crt_set_serial(certificate, serial.data(), serial.size());
}

int setIdentity(gnutls_x509_crt_t certificate, gnutls_x509_privkey_t key,
                const std::string& hostName, system_clock::time_point now) {
    const std::string commonName = "Brevanto on " + hostName;
    // The steps are chained on `code`, so the first failure skips all later ones and is what gets
    // returned.
    int code = gnutls_x509_crt_set_version(certificate, kCertificateVersion);
    if (code >= 0) {
        code = setRandomSerial(certificate);
    }
    if (code >= 0) {
        code = gnutls_x509_crt_set_dn_by_oid(certificate, GNUTLS_OID_X520_COMMON_NAME, 0,
                                             commonName.data(),
                                             static_cast<unsigned>(commonName.size()));
    }
    if (code >= 0) {
        code = gnutls_x509_crt_set_activation_time(
            certificate, system_clock::to_time_t(now - std::chrono::days{1}));
    }
    if (code >= 0) {
        code = gnutls_x509_crt_set_expiration_time(certificate, tenYearsAfter(now));
    }
    if (code >= 0) {
        code = gnutls_x509_crt_set_key(certificate, key);
    }
    return code;
}

int addDnsName(gnutls_x509_crt_t certificate, const std::string& name) {
    return gnutls_x509_crt_set_subject_alt_name(certificate, GNUTLS_SAN_DNSNAME, name.data(),
                                                static_cast<unsigned>(name.size()),
                                                GNUTLS_FSAN_APPEND);
}

// The machine's name for the other machines of the house, and the names a
// browser on the machine itself uses.
int setNames(gnutls_x509_crt_t certificate, const std::string& hostName) {
    int code = 0;
    // The host name is skipped when it is localhost itself, so that name is not listed twice; an
    // empty name arrives here already turned into localhost.
    if (hostName != kLocalHost) {
        code = addDnsName(certificate, hostName);
    }
    if (code >= 0) {
        code = addDnsName(certificate, kLocalHost);
    }
    if (code >= 0) {
        code = gnutls_x509_crt_set_subject_alt_name(certificate, GNUTLS_SAN_IPADDRESS,
                                                    kLoopbackAddress.data(),
                                                    kLoopbackAddress.size(), GNUTLS_FSAN_APPEND);
    }
    return code;
}

// A server's certificate and nothing more: it may not sign others, and its
// key only signs the handshake (ECDSA keys do not encipher).
int setUses(gnutls_x509_crt_t certificate) {
    // A ca argument of 0 marks the certificate as no authority, so clients refuse certificates it
    // would sign.
    int code = gnutls_x509_crt_set_basic_constraints(certificate, 0, -1);
    if (code >= 0) {
        code = gnutls_x509_crt_set_key_usage(certificate, GNUTLS_KEY_DIGITAL_SIGNATURE);
    }
    if (code >= 0) {
        code = gnutls_x509_crt_set_key_purpose_oid(certificate, GNUTLS_KP_TLS_WWW_SERVER, 0);
    }
    return code;
}

int generateKey(gnutls_x509_privkey_t key) {
    // GNUTLS_CURVE_TO_BITS passes the P-256 curve through the bits argument, which is how GnuTLS
    // is told which elliptic curve to use.
    return gnutls_x509_privkey_generate2(
        key, GNUTLS_PK_ECDSA, GNUTLS_CURVE_TO_BITS(GNUTLS_ECC_CURVE_SECP256R1), 0, nullptr, 0);
}

int exportPem(gnutls_x509_crt_t certificate, gnutls_x509_privkey_t key,
              TlsCredentials& credentials) {
    gnutls_datum_t certificateText{};
    int code = gnutls_x509_crt_export2(certificate, GNUTLS_X509_FMT_PEM, &certificateText);
    if (code < 0) {
        return code;
    }
    // If the key export below fails, certificatePem is already set. The negative code still makes
    // the caller return nothing, so a half-filled TlsCredentials never reaches a caller.
    credentials.certificatePem = takeDatum(certificateText);
    // PKCS #8, "BEGIN PRIVATE KEY": the form every TLS library reads.
    gnutls_datum_t keyText{};
    code = gnutls_x509_privkey_export2_pkcs8(key, GNUTLS_X509_FMT_PEM, nullptr, GNUTLS_PKCS_PLAIN,
                                             &keyText);
    if (code < 0) {
        return code;
    }
    credentials.keyPem = takeDatum(keyText);
    credentials.fingerprint = certificateFingerprint(certificate);
    return 0;
}

int makeCredentials(const std::string& hostName, system_clock::time_point now,
                    TlsCredentials& credentials) {
    const X509PrivateKey key = newX509PrivateKey();
    const X509Certificate certificate = newX509Certificate();
    // If either allocation fails, the function ends here, before any key is made, with GnuTLS's
    // out-of-memory code.
    if (!key || !certificate) {
        return GNUTLS_E_MEMORY_ERROR;
    }
    int code = generateKey(key.get());
    if (code >= 0) {
        code = setIdentity(certificate.get(), key.get(), hostName, now);
    }
    if (code >= 0) {
        code = setNames(certificate.get(), hostName);
    }
    if (code >= 0) {
        code = setUses(certificate.get());
    }
    if (code >= 0) {
        // Issuer and subject are the same certificate, signed by its own key with SHA-256.
        code = gnutls_x509_crt_sign2(certificate.get(), certificate.get(), key.get(),
                                     GNUTLS_DIG_SHA256, 0);
    }
    if (code >= 0) {
        code = exportPem(certificate.get(), key.get(), credentials);
    }
    return code;
}

}  // namespace

std::optional<TlsCredentials> makeSelfSignedCredentials(const std::string& hostName,
                                                        std::string* error) {
    return makeSelfSignedCredentials(hostName, error, system_clock::now());
}

std::optional<TlsCredentials> makeSelfSignedCredentials(const std::string& hostName,
                                                        std::string* error,
                                                        system_clock::time_point now) {
    TlsCredentials credentials;
    // An empty host name becomes localhost, so the common name and the names still have a value.
    const std::string name = hostName.empty() ? std::string(kLocalHost) : hostName;
    const int code = makeCredentials(name, now, credentials);
    if (code < 0) {
        // `error` may be null; the message is then dropped and only the empty result tells of the
        // failure.
        if (error != nullptr) {
            *error = std::string("Cannot make a self-signed certificate: ") + gnutls_strerror(code);
        }
        return std::nullopt;
    }
    return credentials;
}

}  // namespace brevanto
