// The certificate and key the control page is served with over HTTPS: the
// owner's own pair when the settings name one, otherwise a self-signed pair
// kept in the program's folder, made at the first start and the same at
// every start after, so that the fingerprint the owner once checked in the
// browser stays the one it shows.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace brevanto {

struct TlsCredentials {
    std::string certificatePem;  // the file as read: the server's certificate first, then a chain
    std::string keyPem;
    // SHA-256 of the server certificate's DER, "AB:01:..." as browsers show it.
    std::string fingerprint;
};

struct TlsCredentialsResult {
    // None when the owner's pair cannot be used; `error` then says why and
    // what to do.
    std::optional<TlsCredentials> credentials;
    // A self-signed pair was made by this call: its fingerprint is news.
    bool made = false;
    // Why the pair kept in the folder was replaced, or that a new one could
    // not be kept; empty when there is nothing to tell.
    std::string notice;
    std::string error;
};

// Names of the self-signed pair inside the program's folder.
inline constexpr const char* kControlCertificateFile = "control-certificate.pem";
inline constexpr const char* kControlKeyFile = "control-key.pem";

// `certificateFile` and `keyFile` are the owner's PEM files (a relative name
// is taken inside `folder`), both or neither; neither means the self-signed
// pair in `folder`, made and stored (the key readable by its owner alone)
// when it is missing, damaged or expired. `hostName` names the machine in a
// certificate made now. Nothing throws.
TlsCredentialsResult loadOrMakeCredentials(const std::filesystem::path& folder,
                                           const std::string& certificateFile,
                                           const std::string& keyFile, const std::string& hostName);
TlsCredentialsResult loadOrMakeCredentials(const std::filesystem::path& folder,
                                           const std::string& certificateFile,
                                           const std::string& keyFile, const std::string& hostName,
                                           std::chrono::system_clock::time_point now);

}  // namespace brevanto
