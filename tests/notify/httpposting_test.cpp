// An https server is trusted only with a certificate the system (or the
// test) vouches for: nothing is handed to one that cannot be trusted.
#include "notify/httpposting.h"

#include <gtest/gtest.h>

#include "support/httprecorder.h"
#include "support/tempdir.h"

namespace brevanto {
namespace {

TEST(HttpPosting, AnHttpsServerIsTrustedOnlyWithACertificateThatChecksOut) {
    const testing::TempDir dir;
    const testing::TlsCertificate certificate = testing::makeSelfSignedCertificate(dir.path());
    testing::HttpRecorder server(certificate);
    const HttpPost post{server.url("/alerts"), {"Title: Brevanto: Test"}, "a test"};

    const DeliveryTry untrusted = postOverHttp(post, {});
    EXPECT_EQ(untrusted.failure, "its certificate is not trusted");
    EXPECT_TRUE(server.requests().empty());

    const DeliveryTry trusted = postOverHttp(post, {.extraCaFile = certificate.certificate});
    EXPECT_EQ(trusted.failure, "");
    ASSERT_EQ(server.requests().size(), 1U);
    EXPECT_EQ(server.requests()[0].body, "a test");
}

TEST(HttpPosting, OnlyHttpAndHttpsAreSpokenAndAnUnusableUrlIsNotTriedAgain) {
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "http://exa mple/"}) {
        const DeliveryTry tried = postOverHttp({url, {}, "text"}, {});
        EXPECT_FALSE(tried.again) << url;
        EXPECT_EQ(tried.failure, "its URL cannot be used") << url;
    }
}

}  // namespace
}  // namespace brevanto
