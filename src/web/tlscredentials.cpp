/*
 * Loads the control page's TLS pair. When the settings name a certificate and key, both files are
 * read inside the folder and checked, and any problem becomes an error for the owner. When neither
 * is named, the self-signed pair kept in the folder is reused if it checks out; otherwise a new
 * pair is made and written, key first. readPair joins the file reading to checkCredentials and
 * turns its fault into a phrase that follows "The control page's ". The two public overloads
 * differ only in where the time comes from, and both turn any std::exception into an error result.
 */
#include "web/tlscredentials.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <system_error>

#include "platform/atomicfile.h"
#include "web/credentialcheck.h"
#include "web/selfsignedcredentials.h"

namespace brevanto {
namespace {

using std::chrono::system_clock;
namespace fs = std::filesystem;

// Appended to every error about the owner's pair, after a sentence that ends in a full stop and a
// space.
constexpr const char* kOwnersAdvice =
    "Name a PEM certificate and its key, or leave both empty for a self-signed one.";
// The key is readable by its owner alone; the certificate by everyone.
constexpr mode_t kKeyMode = 0600;
constexpr mode_t kCertificateMode = 0644;

std::string errorText(int error) {
    return std::generic_category().message(error);
}

// The whole file; empty `failure` when it was read.
struct FileText {
    std::string bytes;
    std::string failure;
};

// `failure` is set when the open or any read fails. Callers look only at `failure` then, never at
// the bytes read before it.
FileText readFileText(const fs::path& path) {
    FileText text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        text.failure = errorText(errno);
        return text;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // An interrupted read is retried rather than taken as an error or as the end of the file.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            text.failure = errorText(errno);
        }
        // Zero is the end of the file; a negative count that reaches here has already set
        // `failure` and also stops the loop.
        if (got <= 0) {
            break;
        }
        text.bytes.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return text;
}

// The day is taken in UTC, since system_clock days count from the UTC epoch. The output is
// year-month-day with zero padding, and 16 characters leave room for a four-digit year.
std::string dateText(system_clock::time_point time) {
    const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(time)};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

// What is wrong with a pair, to follow "The control page's ".
std::string faultText(const CredentialCheck& check, const fs::path& certificate,
                      const fs::path& key) {
    // None gives an empty text, which readPair returns beside usable credentials.
    switch (check.fault) {
        case CredentialFault::NoCertificate:
            return "certificate " + certificate.string() + " holds no PEM certificate";
        case CredentialFault::NoKey:
            return "key " + key.string() + " holds no PEM private key without a password";
        case CredentialFault::KeyMismatch:
            return "key " + key.string() + " does not belong to the certificate " +
                   certificate.string();
        case CredentialFault::Expired:
            return "certificate " + certificate.string() + " expired on " + dateText(check.expiry);
        case CredentialFault::None:
            break;
    }
    return {};
}

struct PairReading {
    std::optional<TlsCredentials> credentials;
    std::string fault;  // set when there are no credentials
};

// The certificate is read first. When it cannot be read, the key is never opened, and only the
// certificate's failure is reported.
PairReading readPair(const fs::path& certificate, const fs::path& key,
                     system_clock::time_point now) {
    FileText certificateText = readFileText(certificate);
    if (!certificateText.failure.empty()) {
        return {std::nullopt, "certificate " + certificate.string() +
                                  " cannot be read: " + certificateText.failure};
    }
    FileText keyText = readFileText(key);
    if (!keyText.failure.empty()) {
        return {std::nullopt, "key " + key.string() + " cannot be read: " + keyText.failure};
    }
    CredentialCheck check =
        checkCredentials(std::move(certificateText.bytes), std::move(keyText.bytes), now);
    // `fault` is empty exactly when checkCredentials reported no fault.
    return {std::move(check.credentials), faultText(check, certificate, key)};
}

TlsCredentialsResult loadOwnersPair(const fs::path& folder, const std::string& certificateFile,
                                    const std::string& keyFile, system_clock::time_point now) {
    TlsCredentialsResult result;
    // Both empty is handled by the caller, so here exactly one is empty, and the message names
    // which one is missing.
    if (certificateFile.empty() || keyFile.empty()) {
        result.error = certificateFile.empty()
                           ? "The control page's key is named but not its certificate. "
                           : "The control page's certificate is named but not its key. ";
        result.error += kOwnersAdvice;
        return result;
    }
    // A relative name is taken inside `folder`; an absolute one replaces it, as std::filesystem's
    // operator/ does.
    PairReading pair = readPair(folder / certificateFile, folder / keyFile, now);
    // `result.credentials` stays empty on this path, so the caller sees only the error.
    if (!pair.credentials) {
        result.error = "The control page's " + pair.fault + ". " + kOwnersAdvice;
    }
    result.credentials = std::move(pair.credentials);
    return result;
}

bool writeFile(const fs::path& path, const std::string& bytes, mode_t mode) {
    // Restricted: a damaged file being replaced may have had a looser mode.
    return replaceFileAtomically(
        path, [&bytes](ByteSink& sink) { return sink.write(bytes); }, mode, true);
}

// Empty when both files are on the disk. The key goes first: a pair cut off
// between the two no longer fits together and is made anew at the next start.
std::string keepPair(const TlsCredentials& credentials, const fs::path& certificate,
                     const fs::path& key) {
    // A folder that cannot be made is not reported here; it shows up as the key's write failure.
    std::error_code ignored;
    fs::create_directories(certificate.parent_path(), ignored);
    // Cleared so that a failure that leaves errno untouched is reported as EIO, not as a stale
    // earlier error.
    errno = 0;
    // If the key cannot be written, the certificate is not written either.
    if (writeFile(key, credentials.keyPem, kKeyMode) &&
        writeFile(certificate, credentials.certificatePem, kCertificateMode)) {
        return {};
    }
    return errorText(errno == 0 ? EIO : errno);
}

TlsCredentialsResult makeAndKeep(const fs::path& certificate, const fs::path& key,
                                 const std::string& hostName, system_clock::time_point now,
                                 std::string notice) {
    TlsCredentialsResult result;
    // The error text comes from makeSelfSignedCredentials; `made` stays false when no pair was
    // made.
    result.credentials = makeSelfSignedCredentials(hostName, &result.error, now);
    if (!result.credentials) {
        return result;
    }
    // The pair is still served when it cannot be kept; the notice says so, and the next start
    // makes another.
    result.made = true;
    const std::string failure = keepPair(*result.credentials, certificate, key);
    if (!failure.empty()) {
        // A replacement notice from loadOrMakeOwnPair and this failure are joined with a space.
        notice += (notice.empty() ? "" : " ") +
                  ("The control page's self-signed certificate cannot be kept in " +
                   certificate.parent_path().string() + ": " + failure +
                   "; browsers will be shown a new one at every start.");
    }
    result.notice = std::move(notice);
    return result;
}

// The pair made at the first start, as long as it can be used; a damaged or
// expired one is replaced, and the owner told, since the browsers that
// trusted the old one will warn again.
TlsCredentialsResult loadOrMakeOwnPair(const fs::path& folder, const std::string& hostName,
                                       system_clock::time_point now) {
    const fs::path certificate = folder / kControlCertificateFile;
    const fs::path key = folder / kControlKeyFile;
    std::error_code ignored;
    std::string notice;
    // One file alone still goes to readPair: reading the missing one fails, and that fault becomes
    // the notice. With neither file present, there is no notice.
    if (fs::exists(certificate, ignored) || fs::exists(key, ignored)) {
        PairReading pair = readPair(certificate, key, now);
        if (pair.credentials) {
            TlsCredentialsResult result;
            result.credentials = std::move(pair.credentials);
            return result;
        }
        notice = "The control page's " + pair.fault +
                 "; a new self-signed certificate and key replace the pair.";
    }
    return makeAndKeep(certificate, key, hostName, now, std::move(notice));
}

}  // namespace

TlsCredentialsResult loadOrMakeCredentials(const fs::path& folder,
                                           const std::string& certificateFile,
                                           const std::string& keyFile,
                                           const std::string& hostName) {
    return loadOrMakeCredentials(folder, certificateFile, keyFile, hostName, system_clock::now());
}

TlsCredentialsResult loadOrMakeCredentials(const fs::path& folder,
                                           const std::string& certificateFile,
                                           const std::string& keyFile, const std::string& hostName,
                                           system_clock::time_point now) {
    try {
        // Only both empty means the self-signed pair; exactly one empty goes to loadOwnersPair,
        // which reports it.
        if (certificateFile.empty() && keyFile.empty()) {
            return loadOrMakeOwnPair(folder, hostName, now);
        }
        return loadOwnersPair(folder, certificateFile, keyFile, now);
    } catch (const std::exception& failure) {  // no memory
        TlsCredentialsResult result;
        result.error =
            std::string("The control page's certificate cannot be loaded: ") + failure.what() + ".";
        return result;
    }
}

}  // namespace brevanto
