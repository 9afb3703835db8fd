// The control page's certificate and key: the self-signed pair kept in the
// program's folder across starts and made anew when it cannot be used, and
// the owner's pair refused with a text that says what to do.
#include "web/tlscredentials.h"

#include <gnutls/x509.h>
#include <sys/stat.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/tempdir.h"
#include "web/gnutlsobjects.h"
#include "web/selfsignedcredentials.h"

namespace brevanto {
namespace {

namespace fs = std::filesystem;
using std::chrono::system_clock;
using ::testing::EndsWith;
using ::testing::MatchesRegex;
using testing::readFile;
using ::testing::StartsWith;
using testing::TempDir;
using testing::writeFile;

constexpr const char* kHost = "solar-shed";
constexpr const char* kOwnersAdvice =
    "Name a PEM certificate and its key, or leave both empty for a self-signed one.";
constexpr const char* kReplaced = "; a new self-signed certificate and key replace the pair.";

// 2024-02-29 12:00:00 UTC: ten years on has no 29th of February.
const system_clock::time_point kLeapDayNoon =
    std::chrono::sys_days{std::chrono::year{2024} / 2 / 29} + std::chrono::hours{12};

mode_t modeOf(const fs::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// Making keys is the slow part, so the suite makes its pairs once: one
// through the folder as at a first start, one that belongs to another
// machine, and one made at a known time.
class TlsCredentialsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_folder = std::make_unique<TempDir>();
        s_made = loadOrMakeCredentials(s_folder->path(), "", "", kHost);
        std::string error;
        s_other = makeSelfSignedCredentials("elsewhere", &error).value_or(TlsCredentials{});
        s_dated = makeSelfSignedCredentials(kHost, &error, kLeapDayNoon).value_or(TlsCredentials{});
    }
    static void TearDownTestSuite() { s_folder.reset(); }

    void SetUp() override {
        ASSERT_TRUE(s_made.credentials) << s_made.error;
        ASSERT_FALSE(s_other.keyPem.empty());
        ASSERT_FALSE(s_dated.keyPem.empty());
    }

    static const TlsCredentials& made() { return *s_made.credentials; }

    // A folder holding the suite's pair as the first start left it.
    static void copyMadePairTo(const fs::path& folder) {
        writeFile(folder / kControlCertificateFile, made().certificatePem);
        writeFile(folder / kControlKeyFile, made().keyPem);
        fs::permissions(folder / kControlKeyFile, fs::perms::owner_read | fs::perms::owner_write);
    }

    static std::unique_ptr<TempDir> s_folder;
    static TlsCredentialsResult s_made;
    static TlsCredentials s_other;
    static TlsCredentials s_dated;
};

std::unique_ptr<TempDir> TlsCredentialsTest::s_folder;
TlsCredentialsResult TlsCredentialsTest::s_made;
TlsCredentials TlsCredentialsTest::s_other;
TlsCredentials TlsCredentialsTest::s_dated;

TEST_F(TlsCredentialsTest, AMadePairIsKeptPrivateAndLoadedAgainWithTheSameFingerprint) {
    const fs::path certificate = s_folder->path() / kControlCertificateFile;
    const fs::path key = s_folder->path() / kControlKeyFile;
    EXPECT_TRUE(s_made.made);
    EXPECT_EQ(s_made.notice, "");
    EXPECT_THAT(made().fingerprint, MatchesRegex("([0-9A-F]{2}:){31}[0-9A-F]{2}"));
    EXPECT_EQ(readFile(certificate), made().certificatePem);
    EXPECT_EQ(readFile(key), made().keyPem);
    EXPECT_EQ(modeOf(key), 0600u);
    EXPECT_EQ(modeOf(certificate), 0644u);

    const TlsCredentialsResult again = loadOrMakeCredentials(s_folder->path(), "", "", kHost);
    ASSERT_TRUE(again.credentials) << again.error;
    EXPECT_FALSE(again.made);
    EXPECT_EQ(again.notice, "");
    EXPECT_EQ(again.credentials->fingerprint, made().fingerprint);
    EXPECT_EQ(again.credentials->keyPem, made().keyPem);
    EXPECT_EQ(std::distance(fs::directory_iterator(s_folder->path()), fs::directory_iterator()), 2);
}

struct Damage {
    const char* what;
    std::function<void(const fs::path& certificate, const fs::path& key)> apply;
    // What the notice says is wrong, given the two files' paths.
    std::function<std::string(const std::string& certificate, const std::string& key)> fault;
    system_clock::duration later{};
};

TEST_F(TlsCredentialsTest, APairInTheFolderThatCannotBeUsedIsMadeAnewAndSaidSo) {
    const TlsCredentials other = s_other;
    const std::vector<Damage> damages{
        {"a certificate cut short",
         [](const fs::path& certificate, const fs::path&) {
             writeFile(certificate, made().certificatePem.substr(0, 200));
         },
         [](const std::string& certificate, const std::string&) {
             return "certificate " + certificate + " holds no PEM certificate";
         }},
        {"a garbled key that all may read",
         [](const fs::path&, const fs::path& key) {
             writeFile(key, "-----BEGIN PRIVATE KEY-----\nnonsense\n-----END PRIVATE KEY-----\n");
             fs::permissions(key, fs::perms::others_read | fs::perms::group_read,
                             fs::perm_options::add);
         },
         [](const std::string&, const std::string& key) {
             return "key " + key + " holds no PEM private key without a password";
         }},
        {"a lost key", [](const fs::path&, const fs::path& key) { fs::remove(key); },
         [](const std::string&, const std::string& key) {
             return "key " + key + " cannot be read: No such file or directory";
         }},
        {"another machine's key",
         [other](const fs::path&, const fs::path& key) { writeFile(key, other.keyPem); },
         [](const std::string& certificate, const std::string& key) {
             return "key " + key + " does not belong to the certificate " + certificate;
         }},
        {"ten years and more gone by", [](const fs::path&, const fs::path&) {},
         [](const std::string& certificate, const std::string&) {
             return "certificate " + certificate + " expired on ";
         },
         std::chrono::years{11}},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        const TempDir folder;
        const fs::path certificate = folder / kControlCertificateFile;
        const fs::path key = folder / kControlKeyFile;
        copyMadePairTo(folder.path());
        damage.apply(certificate, key);
        const auto now = system_clock::now() + damage.later;

        const TlsCredentialsResult result =
            loadOrMakeCredentials(folder.path(), "", "", kHost, now);
        ASSERT_TRUE(result.credentials) << result.error;
        EXPECT_TRUE(result.made);
        EXPECT_NE(result.credentials->fingerprint, made().fingerprint);
        EXPECT_THAT(result.notice, StartsWith("The control page's " +
                                              damage.fault(certificate.string(), key.string())));
        EXPECT_THAT(result.notice, EndsWith(kReplaced));
        EXPECT_EQ(modeOf(key), 0600u);

        const TlsCredentialsResult next = loadOrMakeCredentials(folder.path(), "", "", kHost, now);
        ASSERT_TRUE(next.credentials) << next.error;
        EXPECT_FALSE(next.made);
        EXPECT_EQ(next.credentials->fingerprint, result.credentials->fingerprint);
    }
}

TEST_F(TlsCredentialsTest, APairThatCannotBeKeptIsStillServedAndSaidSo) {
    const TempDir parent;
    writeFile(parent / "a-file", "");
    const fs::path folder = parent / "a-file" / "folder";

    const TlsCredentialsResult result = loadOrMakeCredentials(folder, "", "", kHost);
    ASSERT_TRUE(result.credentials) << result.error;
    EXPECT_TRUE(result.made);
    EXPECT_EQ(result.notice, "The control page's self-signed certificate cannot be kept in " +
                                 folder.string() +
                                 ": Not a directory; browsers will be shown a new one at every "
                                 "start.");
}

TEST_F(TlsCredentialsTest, TheOwnersPairIsServedAsItIsChainIncluded) {
    const TempDir folder;
    const std::string chain = made().certificatePem + s_other.certificatePem;
    writeFile(folder / "site.pem", chain);
    writeFile(folder / "site.key", made().keyPem);

    const TlsCredentialsResult result =
        loadOrMakeCredentials(folder.path(), "site.pem", (folder / "site.key").string(), kHost);
    ASSERT_TRUE(result.credentials) << result.error;
    EXPECT_FALSE(result.made);
    EXPECT_EQ(result.notice, "");
    EXPECT_EQ(result.credentials->certificatePem, chain);
    EXPECT_EQ(result.credentials->fingerprint, made().fingerprint);
    EXPECT_FALSE(fs::exists(folder / kControlCertificateFile));
    EXPECT_FALSE(fs::exists(folder / kControlKeyFile));
}

struct OwnersPair {
    const char* certificate;
    const char* key;
    // Follows "The control page's "; the folder's path stands for "{}".
    const char* fault;
    system_clock::time_point now = system_clock::now();
};

std::string withFolder(std::string text, const std::string& folder) {
    for (auto at = text.find("{}"); at != std::string::npos; at = text.find("{}", at)) {
        text.replace(at, 2, folder);
    }
    return text;
}

TEST_F(TlsCredentialsTest, AnOwnersPairThatCannotBeUsedIsRefusedWithWhatToDo) {
    const TempDir folder;
    writeFile(folder / "site.pem", made().certificatePem);
    writeFile(folder / "site.key", made().keyPem);
    writeFile(folder / "other.key", s_other.keyPem);
    writeFile(folder / "dated.pem", s_dated.certificatePem);
    writeFile(folder / "dated.key", s_dated.keyPem);
    const std::vector<OwnersPair> pairs{
        {"missing.pem", "site.key",
         "certificate {}/missing.pem cannot be read: No such file or directory"},
        {"site.pem", "missing.key", "key {}/missing.key cannot be read: No such file or directory"},
        {"site.pem", "other.key",
         "key {}/other.key does not belong to the certificate {}/site.pem"},
        {"site.key", "site.key", "certificate {}/site.key holds no PEM certificate"},
        {"site.pem", "site.pem", "key {}/site.pem holds no PEM private key without a password"},
        {"dated.pem", "dated.key", "certificate {}/dated.pem expired on 2034-02-28",
         std::chrono::sys_days{std::chrono::year{2034} / 3 / 1}},
        {"site.pem", "", "certificate is named but not its key"},
        {"", "site.key", "key is named but not its certificate"},
    };
    for (const OwnersPair& pair : pairs) {
        SCOPED_TRACE(pair.fault);
        const TlsCredentialsResult result =
            loadOrMakeCredentials(folder.path(), pair.certificate, pair.key, kHost, pair.now);
        EXPECT_FALSE(result.credentials);
        EXPECT_FALSE(result.made);
        EXPECT_EQ(result.error, "The control page's " + withFolder(pair.fault, folder.path()) +
                                    ". " + kOwnersAdvice);
    }
    EXPECT_FALSE(fs::exists(folder / kControlCertificateFile));
}

// The certificate's fields as GnuTLS reads them back.
struct CertificateFields {
    X509Certificate certificate = newX509Certificate();

    explicit CertificateFields(const std::string& pem) {
        const gnutls_datum_t text = datumOf(pem);
        if (gnutls_x509_crt_import(certificate.get(), &text, GNUTLS_X509_FMT_PEM) < 0) {
            certificate.reset();
        }
    }
    std::string commonName() const {
        std::array<char, 256> name{};
        size_t size = name.size();
        gnutls_x509_crt_get_dn_by_oid(certificate.get(), GNUTLS_OID_X520_COMMON_NAME, 0, 0,
                                      name.data(), &size);
        return name.data();
    }
    // "DNS:name" and "IP:a.b.c.d", in order.
    std::vector<std::string> alternativeNames() const {
        std::vector<std::string> names;
        for (unsigned index = 0;; ++index) {
            std::array<unsigned char, 256> name{};
            size_t size = name.size();
            const int type = gnutls_x509_crt_get_subject_alt_name(certificate.get(), index,
                                                                  name.data(), &size, nullptr);
            if (type == GNUTLS_SAN_DNSNAME) {
                names.push_back("DNS:" + std::string(name.begin(), name.begin() + size));
            } else if (type == GNUTLS_SAN_IPADDRESS && size == 4) {
                names.push_back("IP:" + std::to_string(name[0]) + "." + std::to_string(name[1]) +
                                "." + std::to_string(name[2]) + "." + std::to_string(name[3]));
            } else {
                return names;
            }
        }
    }
    std::string extendedKeyUsage() const {
        std::array<char, 64> purpose{};
        size_t size = purpose.size();
        gnutls_x509_crt_get_key_purpose_oid(certificate.get(), 0, purpose.data(), &size, nullptr);
        return purpose.data();
    }
};

TEST_F(TlsCredentialsTest, TheMadeCertificateNamesTheMachineAndServesOnlyAsATlsServer) {
    const CertificateFields fields(s_dated.certificatePem);
    ASSERT_TRUE(fields.certificate);
    gnutls_x509_crt_t certificate = fields.certificate.get();
    EXPECT_EQ(gnutls_x509_crt_get_version(certificate), 3);
    EXPECT_EQ(fields.commonName(), "Brevanto on solar-shed");
    EXPECT_EQ(fields.alternativeNames(),
              (std::vector<std::string>{"DNS:solar-shed", "DNS:localhost", "IP:127.0.0.1"}));
    EXPECT_EQ(gnutls_x509_crt_get_signature_algorithm(certificate), GNUTLS_SIGN_ECDSA_SHA256);
    unsigned bits = 0;
    EXPECT_EQ(gnutls_x509_crt_get_pk_algorithm(certificate, &bits), GNUTLS_PK_ECDSA);
    EXPECT_EQ(bits, 256u);
    EXPECT_EQ(system_clock::from_time_t(gnutls_x509_crt_get_activation_time(certificate)),
              kLeapDayNoon - std::chrono::days{1});
    EXPECT_EQ(system_clock::from_time_t(gnutls_x509_crt_get_expiration_time(certificate)),
              std::chrono::sys_days{std::chrono::year{2034} / 2 / 28} + std::chrono::hours{12});
    unsigned ca = 1;
    EXPECT_EQ(gnutls_x509_crt_get_basic_constraints(certificate, nullptr, &ca, nullptr), 0);
    EXPECT_EQ(ca, 0u);
    unsigned usage = 0;
    EXPECT_GE(gnutls_x509_crt_get_key_usage(certificate, &usage, nullptr), 0);
    EXPECT_EQ(usage, static_cast<unsigned>(GNUTLS_KEY_DIGITAL_SIGNATURE));
    EXPECT_EQ(fields.extendedKeyUsage(), GNUTLS_KP_TLS_WWW_SERVER);
    std::array<unsigned char, 32> serial{};
    size_t serialSize = serial.size();
    ASSERT_GE(gnutls_x509_crt_get_serial(certificate, serial.data(), &serialSize), 0);
    EXPECT_EQ(serialSize, 16u);
    EXPECT_LT(serial[0], 0x80) << "a serial is a positive number";
}

}  // namespace
}  // namespace brevanto
