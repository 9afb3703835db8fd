/*
 * Checks single SMTP sessions from composeMail through sendOverSmtp to what a local SMTP server
 * process recorded: headers, body, a base64 attachment, the Date and Message-ID headers, login,
 * TLS when the server offers it, and a line break in the address. It also checks how refusals, 451
 * replies, unreachable hosts, silence and cancellation map onto SmtpOutcome, with replyCode and
 * detail showing what the server said. Each test builds its own server or LoopbackPort, so the
 * tests share no state.
 */
#include "mail/smtpsession.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/machinezone.h"
#include "support/smtpserverprocess.h"
#include "support/tempdir.h"

namespace brevanto {

// So a failed comparison names the outcome rather than its bytes.
void PrintTo(SmtpOutcome outcome, std::ostream* out) {
    // Indexed by the enumerator's value, so the names must follow the enum's declaration order.
    constexpr const char* kNames[] = {"Sent", "NotConnected", "TransientFailure", "Refused",
                                      "RecipientRefused"};
    *out << kNames[static_cast<int>(outcome)];
}

namespace {

using testing::SmtpServerProcess;

// The same address is both sender and recipient, and its domain is the one the Message-ID is
// expected to end with.
constexpr const char* kAddress = "owner@brevanto.example";
constexpr const char* kEnergyBody =
    "Daily Energy production (31.03.2015): 1.500 kWh. \r\n"
    "Total production from 01.01.2015 is: 1234.567kWh";

SmtpEndpoint endpointOf(const SmtpServerProcess& server) {
    return {.host = server.host(), .port = server.port()};
}

// A fixed time of writing, 1 April 2015 at 00:00:05 local time, so the Date header can be checked
// exactly.
constexpr LocalDateTime kWritten{{2015, 4, 1}, {0, 0, 5}};

MailMessage energyMail(std::optional<MailAttachment> attachment = std::nullopt) {
    return composeMail(kAddress, kEnergyBody, std::move(attachment), kWritten);
}

// A loopback port of this test's own, so no other program can take it
// meanwhile. Bound only, it refuses a connection at once; listening, the
// system takes the connection, and nobody ever answers on it.
class LoopbackPort {
public:
    enum class Kind { Closed, Silent };

    // Binding to port 0 lets the system choose a free port, which getsockname reads back.
    explicit LoopbackPort(Kind kind) : m_socket(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length);
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        if (kind == Kind::Silent) {
            ::listen(m_socket, 1);
        }
    }
    ~LoopbackPort() { ::close(m_socket); }
    LoopbackPort(const LoopbackPort&) = delete;
    LoopbackPort& operator=(const LoopbackPort&) = delete;

    long port() const { return m_port; }

private:
    int m_socket;
    long m_port = 0;
};

TEST(SmtpSession, DeliversTheTextAndTheFileAsTheServerReadsThem) {
    SmtpServerProcess server;
    // The explicit length keeps the bytes after the embedded NUL, which a plain C-string
    // constructor would cut off; the NUL and high bytes check that the attachment comes back
    // unchanged through base64.
    const std::string file("Date;Energy\r\n\0\x01\xff", 17);

    const auto result =
        sendOverSmtp(energyMail(MailAttachment{"EnergyLog_03-2015.csv", file}), endpointOf(server));

    ASSERT_EQ(result.outcome, SmtpOutcome::Sent) << result.detail;
    const auto mails = server.receivedMails();
    ASSERT_EQ(mails.size(), 1u);
    const auto& mail = mails[0];
    EXPECT_EQ(mail.mailFrom, kAddress);
    EXPECT_EQ(mail.recipients, std::vector<std::string>{kAddress});
    EXPECT_EQ(mail.header("Subject"), std::vector<std::string>{"Message from Brevanto"});
    EXPECT_EQ(mail.header("From"), std::vector<std::string>{kAddress});
    EXPECT_EQ(mail.header("To"), std::vector<std::string>{kAddress});
    EXPECT_EQ(mail.body, kEnergyBody);
    ASSERT_EQ(mail.attachments.size(), 1u);
    EXPECT_EQ(mail.attachments[0].name, "EnergyLog_03-2015.csv");
    EXPECT_EQ(mail.attachments[0].transferEncoding, "base64");
    EXPECT_EQ(mail.attachments[0].bytes, file);
    EXPECT_FALSE(mail.tls);
    EXPECT_EQ(mail.login, "");
}

// Servers that refuse mail without a date or a name would bounce every
// notice; a retry must not look like a second mail.
TEST(SmtpSession, EveryMailIsDatedInTheLocalZoneAndNamedOnTheSendersDomain) {
    SmtpServerProcess server;
    // On 1 April 2015 Rome keeps summer time, so the fixed local time is expected with a +0200
    // offset.
    testing::MachineZone zone("Europe/Rome");
    const MailMessage first = energyMail();
    const MailMessage second = energyMail();

    // first is sent twice, as a retry would be, and second is composed apart from it with the same
    // content.
    for (const MailMessage& message : {first, first, second}) {
        const auto result = sendOverSmtp(message, endpointOf(server));
        ASSERT_EQ(result.outcome, SmtpOutcome::Sent) << result.detail;
    }

    const auto mails = server.receivedMails();
    ASSERT_EQ(mails.size(), 3u);
    std::vector<std::string> ids;
    for (const auto& mail : mails) {
        EXPECT_EQ(mail.header("Date"), std::vector<std::string>{"Wed, 01 Apr 2015 00:00:05 +0200"});
        const std::vector<std::string> id = mail.header("Message-ID");
        ASSERT_EQ(id.size(), 1u);
        EXPECT_TRUE(id[0].starts_with('<') && id[0].ends_with("@brevanto.example>")) << id[0];
        ids.push_back(id[0]);
    }
    // A resent message keeps its Message-ID, while a mail composed apart gets a new one even with
    // the same content and time.
    EXPECT_EQ(ids[0], ids[1]);
    EXPECT_NE(ids[0], ids[2]);
}

TEST(SmtpSession, LogsInOnlyWithTheRightCredentials) {
    SmtpServerProcess server({.auth = "brevanto:s3cret"});
    struct Case {
        const char* name;
        std::optional<SmtpLogin> login;
        SmtpOutcome outcome;
        long replyCode;
    };
    // The expected codes are 250 for the accepted mail, 535 for a failed login and 530 for MAIL
    // FROM without a login.
    const Case cases[] = {
        {"right", SmtpLogin{"brevanto", "s3cret"}, SmtpOutcome::Sent, 250},
        {"wrong password", SmtpLogin{"brevanto", "guess"}, SmtpOutcome::Refused, 535},
        // The server then turns MAIL FROM away.
        {"no login", std::nullopt, SmtpOutcome::Refused, 530},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmtpEndpoint endpoint = endpointOf(server);
        endpoint.login = c.login;
        const auto result = sendOverSmtp(energyMail(), endpoint);
        EXPECT_EQ(result.outcome, c.outcome) << result.detail;
        EXPECT_EQ(result.replyCode, c.replyCode);
    }
    const auto mails = server.receivedMails();
    // Only the case with the right credentials is delivered.
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].login, "brevanto");
}

TEST(SmtpSession, TurnsToTlsWhenOfferedAndTrustsOnlyAKnownCertificate) {
    const testing::TempDir dir;
    const auto certificate = testing::makeSelfSignedCertificate(dir.path());
    SmtpServerProcess server({.tls = certificate});
    SmtpEndpoint endpoint = endpointOf(server);
    endpoint.host = "localhost";  // the name the certificate is for

    // Without an extra CA file the self-signed certificate is not trusted, so the session ends as
    // NotConnected before any mail is given.
    const auto untrusted = sendOverSmtp(energyMail(), endpoint);
    EXPECT_EQ(untrusted.outcome, SmtpOutcome::NotConnected) << untrusted.detail;
    EXPECT_TRUE(server.receivedMails().empty());

    // Naming the certificate as an extra CA makes it trusted, and the server records that the mail
    // came over TLS.
    endpoint.extraCaFile = certificate.certificate;
    const auto trusted = sendOverSmtp(energyMail(), endpoint);
    ASSERT_EQ(trusted.outcome, SmtpOutcome::Sent) << trusted.detail;
    const auto mails = server.receivedMails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_TRUE(mails[0].tls);
}

TEST(SmtpSession, ARefusedRecipientIsAWrongAddress) {
    SmtpServerProcess server({.refuseRecipient = true});

    const auto result = sendOverSmtp(energyMail(), endpointOf(server));

    EXPECT_EQ(result.outcome, SmtpOutcome::RecipientRefused) << result.detail;
    // The recipient refusal arrives as 550, which is RecipientRefused rather than a plain Refused.
    EXPECT_EQ(result.replyCode, 550);
}

TEST(SmtpSession, ATemporaryFailureIsWorthTheRetryThatDelivers) {
    SmtpServerProcess server({.tempfail = 1});

    // The server gives a 451 once; the same mail sent again is delivered, and only once.
    const auto first = sendOverSmtp(energyMail(), endpointOf(server));
    const auto retry = sendOverSmtp(energyMail(), endpointOf(server));

    EXPECT_EQ(first.outcome, SmtpOutcome::TransientFailure) << first.detail;
    EXPECT_EQ(first.replyCode, 451);
    EXPECT_EQ(retry.outcome, SmtpOutcome::Sent) << retry.detail;
    EXPECT_EQ(server.receivedMails().size(), 1u);
}

TEST(SmtpSession, NoServerToReachIsNotConnected) {
    const LoopbackPort closed(LoopbackPort::Kind::Closed);
    struct Case {
        std::string host;
        long port;
    };
    // A refused connection and an unknown name both fail at once, long
    // before the connect time-out.
    const Case cases[] = {{"127.0.0.1", closed.port()}, {"no-such-host.invalid", 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        const auto result = sendOverSmtp(energyMail(), {.host = c.host, .port = c.port});
        EXPECT_EQ(result.outcome, SmtpOutcome::NotConnected) << result.detail;
        // No server ever answered, so there is no reply code, but detail has to say what went
        // wrong.
        EXPECT_EQ(result.replyCode, 0);
        EXPECT_FALSE(result.detail.empty());
    }
}

TEST(SmtpSession, ASilenceOnceConnectedIsATransientFailure) {
    const LoopbackPort silent(LoopbackPort::Kind::Silent);
    SmtpEndpoint endpoint{.host = "127.0.0.1", .port = silent.port()};
    // The connection is taken at once, so only the total time-out ends the wait for a greeting.
    endpoint.totalTimeout = std::chrono::seconds(1);  // waited out: the test's one second

    const auto result = sendOverSmtp(energyMail(), endpoint);

    EXPECT_EQ(result.outcome, SmtpOutcome::TransientFailure) << result.detail;
    EXPECT_EQ(result.replyCode, 0);
}

// The program's end cuts a session short instead of waiting out a silent
// server's two minutes.
TEST(SmtpSession, ACancelledSessionEndsWithoutWaitingOutTheServer) {
    const LoopbackPort silent(LoopbackPort::Kind::Silent);
    // Set before the call, so the session has to notice it without waiting for the silent server's
    // greeting.
    const std::atomic<bool> cancel{true};
    SmtpEndpoint endpoint{.host = "127.0.0.1", .port = silent.port()};
    endpoint.cancel = &cancel;

    const auto start = std::chrono::steady_clock::now();
    const auto result = sendOverSmtp(energyMail(), endpoint);

    EXPECT_NE(result.outcome, SmtpOutcome::Sent);
    // Half the endpoint's connect time-out is the bound, so a session that waited out either
    // time-out would fail this check.
    EXPECT_LT(std::chrono::steady_clock::now() - start, endpoint.connectTimeout / 2);
}

TEST(SmtpSession, ALineBreakInTheAddressAddsNoHeaderAndNoRecipient) {
    SmtpServerProcess server;

    const auto composed =
        sendOverSmtp(composeMail("a@b.example\r\nBcc: evil@x", "text", std::nullopt, kWritten),
                     endpointOf(server));
    // Put together without composeMail, it is not sent at all.
    MailMessage raw;
    raw.address = "a@b.example\r\nBcc: evil@x";
    raw.subject = "Message from Brevanto";
    raw.body = "text";
    // A MailMessage built by hand keeps the line break in its address, and the session refuses it,
    // so nothing from it reaches the server.
    const auto uncomposed = sendOverSmtp(raw, endpointOf(server));

    ASSERT_EQ(composed.outcome, SmtpOutcome::Sent) << composed.detail;
    EXPECT_EQ(uncomposed.outcome, SmtpOutcome::Refused);
    const auto mails = server.receivedMails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].recipients, std::vector<std::string>{"a@b.example"});
    EXPECT_EQ(mails[0].header("To"), std::vector<std::string>{"a@b.example"});
    EXPECT_TRUE(mails[0].header("Bcc").empty());
    EXPECT_TRUE(mails[0].attachments.empty());
}

}  // namespace
}  // namespace brevanto
