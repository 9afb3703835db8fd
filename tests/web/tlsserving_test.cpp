// libmicrohttpd serving a page over TLS with a made pair, and libcurl, with
// that certificate as the only one it trusts, verifying it by the names a
// browser would use and seeing the fingerprint the owner is shown.
#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <microhttpd.h>

#include "support/childprocess.h"
#include "support/tempdir.h"
#include "web/selfsignedcredentials.h"

namespace brevanto {
namespace {

using testing::runToExit;
using testing::TempDir;
using testing::writeFile;

constexpr const char* kHost = "solar-shed";
constexpr std::string_view kPage = "control page";
// Only a guard against a hang: every fetch ends on an answer or a refusal.
constexpr long kGuardSeconds = 30;

MHD_Result answerPage(void*, MHD_Connection* connection, const char*, const char*, const char*,
                      const char*, size_t*, void**) {
    // The library only reads a persistent buffer.
    MHD_Response* response = MHD_create_response_from_buffer(
        kPage.size(), const_cast<char*>(kPage.data()), MHD_RESPMEM_PERSISTENT);
    const MHD_Result queued = MHD_queue_response(connection, MHD_HTTP_OK, response);
    MHD_destroy_response(response);
    return queued;
}

struct DaemonStop {
    void operator()(MHD_Daemon* daemon) const { MHD_stop_daemon(daemon); }
};
using Daemon = std::unique_ptr<MHD_Daemon, DaemonStop>;

// On loopback only, at a port the system chooses.
Daemon startTlsDaemon(const TlsCredentials& credentials) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return Daemon(
        MHD_start_daemon(MHD_USE_TLS | MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_ERROR_LOG, 0,
                         nullptr, nullptr, &answerPage, nullptr, MHD_OPTION_SOCK_ADDR, &address,
                         MHD_OPTION_HTTPS_MEM_CERT, credentials.certificatePem.c_str(),
                         MHD_OPTION_HTTPS_MEM_KEY, credentials.keyPem.c_str(), MHD_OPTION_END));
}

struct EasyCleanup {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

struct Fetch {
    CURLcode code = CURLE_FAILED_INIT;
    long status = 0;
    std::string body;
    std::string certificatePem;  // the server's, as curl received it
};

size_t appendBody(char* bytes, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(bytes, size * count);
    return size * count;
}

std::string serverCertificate(CURL* easy) {
    curl_certinfo* chain = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_CERTINFO, &chain) != CURLE_OK || chain == nullptr ||
        chain->num_of_certs < 1) {
        return {};
    }
    const std::string field = "Cert:";
    for (const curl_slist* entry = chain->certinfo[0]; entry != nullptr; entry = entry->next) {
        if (std::string_view(entry->data).substr(0, field.size()) == field) {
            return entry->data + field.size();
        }
    }
    return {};
}

// `url` trusting only `trustedPem`; `resolve` ("name:port:127.0.0.1") lets
// a name that no resolver knows reach the loopback.
Fetch fetch(const std::string& url, const std::string& trustedPem,
            const std::string& resolve = {}) {
    Fetch result;
    const std::unique_ptr<CURL, EasyCleanup> easy(curl_easy_init());
    std::unique_ptr<curl_slist, ListFree> resolved(
        resolve.empty() ? nullptr : curl_slist_append(nullptr, resolve.c_str()));
    curl_blob trusted{const_cast<char*>(trustedPem.data()), trustedPem.size(), CURL_BLOB_COPY};
    curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy.get(), CURLOPT_NOPROXY, "*");
    curl_easy_setopt(easy.get(), CURLOPT_TIMEOUT, kGuardSeconds);
    curl_easy_setopt(easy.get(), CURLOPT_CAINFO_BLOB, &trusted);
    curl_easy_setopt(easy.get(), CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(easy.get(), CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy.get(), CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy.get(), CURLOPT_CERTINFO, 1L);
    curl_easy_setopt(easy.get(), CURLOPT_RESOLVE, resolved.get());
    curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &appendBody);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &result.body);
    result.code = curl_easy_perform(easy.get());
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &result.status);
    result.certificatePem = serverCertificate(easy.get());
    return result;
}

// The fingerprint as OpenSSL computes it, the reader the owner may use.
std::string opensslFingerprint(const std::string& certificatePem) {
    const TempDir folder;
    writeFile(folder / "seen.pem", certificatePem);
    const auto run = runToExit({"openssl", "x509", "-in", (folder / "seen.pem").string(), "-noout",
                                "-fingerprint", "-sha256"});
    const auto equals = run.output.find('=');
    if (run.exitStatus != 0 || equals == std::string::npos) {
        return "openssl: " + run.errors;
    }
    return run.output.substr(equals + 1, run.output.find_last_not_of('\n') - equals);
}

class TlsServingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        s_served = makeSelfSignedCredentials(kHost, &error).value_or(TlsCredentials{});
        s_stranger = makeSelfSignedCredentials(kHost, &error).value_or(TlsCredentials{});
        s_daemon = startTlsDaemon(s_served);
    }
    static void TearDownTestSuite() { s_daemon.reset(); }

    void SetUp() override {
        ASSERT_EQ(MHD_is_feature_supported(MHD_FEATURE_TLS), MHD_YES)
            << "this libmicrohttpd was built without TLS";
        ASSERT_FALSE(s_served.keyPem.empty());
        ASSERT_FALSE(s_stranger.keyPem.empty());
        ASSERT_TRUE(s_daemon) << "libmicrohttpd did not start with the made pair";
    }

    static std::string port() {
        return std::to_string(MHD_get_daemon_info(s_daemon.get(), MHD_DAEMON_INFO_BIND_PORT)->port);
    }

    static TlsCredentials s_served;
    static TlsCredentials s_stranger;
    static Daemon s_daemon;
};

TlsCredentials TlsServingTest::s_served;
TlsCredentials TlsServingTest::s_stranger;
Daemon TlsServingTest::s_daemon;

struct NameCase {
    const char* host;
    bool resolved;  // through CURLOPT_RESOLVE, as no resolver here knows it
    CURLcode expected;
};

TEST_F(TlsServingTest, CurlTrustingTheMadeCertificateGetsThePageByTheNamesItHolds) {
    const std::vector<NameCase> cases{
        {"localhost", false, CURLE_OK},
        {"127.0.0.1", false, CURLE_OK},
        {kHost, true, CURLE_OK},
        {"elsewhere", true, CURLE_PEER_FAILED_VERIFICATION},
    };
    for (const NameCase& name : cases) {
        SCOPED_TRACE(name.host);
        const Fetch got =
            fetch("https://" + std::string(name.host) + ":" + port() + "/", s_served.certificatePem,
                  name.resolved ? std::string(name.host) + ":" + port() + ":127.0.0.1" : "");
        EXPECT_EQ(got.code, name.expected) << curl_easy_strerror(got.code);
        if (name.expected == CURLE_OK) {
            EXPECT_EQ(got.status, 200);
            EXPECT_EQ(got.body, kPage);
            EXPECT_EQ(opensslFingerprint(got.certificatePem), s_served.fingerprint);
        } else {
            EXPECT_EQ(got.body, "");
        }
    }
}

TEST_F(TlsServingTest, AnotherSelfSignedCertificateIsNotTrustedForIt) {
    const Fetch got = fetch("https://localhost:" + port() + "/", s_stranger.certificatePem);
    EXPECT_EQ(got.code, CURLE_PEER_FAILED_VERIFICATION) << curl_easy_strerror(got.code);
    EXPECT_EQ(got.body, "");
}

TEST_F(TlsServingTest, PlainHttpGetsNoPage) {
    const Fetch got = fetch("http://127.0.0.1:" + port() + "/", s_served.certificatePem);
    EXPECT_NE(got.code, CURLE_OK);
    EXPECT_EQ(got.body.find(kPage), std::string::npos);
}

}  // namespace
}  // namespace brevanto
