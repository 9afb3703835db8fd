// A web server on loopback that keeps every request it is sent and answers
// each with the status the test sets: the stand-in for ntfy, a webhook and
// Telegram's Bot API. libmicrohttpd on a thread of its own, on a port the
// system chooses; https with a certificate when given one.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/smtpserverprocess.h"

struct MHD_Daemon;

namespace brevanto::testing {

struct RecordedRequest {
    std::string method;
    std::string path;  // without the query
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The first value of the header of that name (any case).
    std::optional<std::string> header(std::string_view name) const;
};

class HttpRecorder {
public:
    // Plain http without a certificate. Throws when the server cannot start.
    explicit HttpRecorder(std::optional<TlsCertificate> tls = std::nullopt);
    ~HttpRecorder();
    HttpRecorder(const HttpRecorder&) = delete;
    HttpRecorder& operator=(const HttpRecorder&) = delete;

    // "http://127.0.0.1:<port><path>", or https with a certificate.
    std::string url(std::string_view path = "/") const;
    // Every request from now on is answered with `status` (200 at first).
    void answerWith(int status);
    // The requests so far, in the order they came; a request a client saw
    // answered is already here.
    std::vector<RecordedRequest> requests() const;

    // On the server's thread: keeps a whole request, returns its status.
    int record(RecordedRequest request);

private:
    mutable std::mutex m_mutex;
    std::vector<RecordedRequest> m_requests;
    int m_status = 200;
    std::string m_scheme;
    std::uint16_t m_port = 0;
    // Kept for the server, which reads them until it stops.
    std::string m_certificate;
    std::string m_key;
    MHD_Daemon* m_daemon = nullptr;
};

// A loopback port that takes connections and never answers: the kernel
// completes each handshake on a listening socket nobody accepts from, so a
// client sends its request and waits.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    std::string url(std::string_view path = "/") const;

private:
    int m_socket = -1;
    std::uint16_t m_port = 0;
};

}  // namespace brevanto::testing
