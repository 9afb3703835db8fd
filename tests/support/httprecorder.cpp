#include "support/httprecorder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <microhttpd.h>

namespace brevanto::testing {
namespace {

// Reads the whole file into one string.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Called by MHD_get_connection_values once per header; a header without a value is kept as an
// empty string, and MHD_YES lets the walk go on.
MHD_Result keepHeader(void* request, MHD_ValueKind, const char* name, const char* value) {
    static_cast<RecordedRequest*>(request)->headers.emplace_back(name, value ? value : "");
    return MHD_YES;
}

// libmicrohttpd calls once with the headers, then once per piece of the
// body, then once more with nothing left, when the answer is due.
MHD_Result onRequest(void* recorder, MHD_Connection* connection, const char* url,
                     const char* method, const char*, const char* upload, std::size_t* uploadSize,
                     void** exchange) {
    // *exchange is the slot libmicrohttpd keeps for this one request across calls; it is null only
    // on the first call.
    auto* request = static_cast<RecordedRequest*>(*exchange);
    if (request == nullptr) {
        // The first call only sets up the record and returns, before any body has been read.
        request = new RecordedRequest{method, url, {}, {}};
        MHD_get_connection_values(connection, MHD_HEADER_KIND, keepHeader, request);
        *exchange = request;
        return MHD_YES;
    }
    // Setting *uploadSize to 0 marks the piece as taken.
    if (*uploadSize > 0) {
        request->body.append(upload, *uploadSize);
        *uploadSize = 0;
        return MHD_YES;
    }
    // Recording comes before the response is queued; the moved-from record stays in *exchange
    // until forgetRequest deletes it.
    const int status = static_cast<HttpRecorder*>(recorder)->record(std::move(*request));
    MHD_Response* response =
        MHD_create_response_from_buffer(2, const_cast<char*>("{}"), MHD_RESPMEM_PERSISTENT);
    const MHD_Result queued =
        MHD_queue_response(connection, static_cast<unsigned int>(status), response);
    // Only this function's reference is dropped; the queued response is still sent.
    MHD_destroy_response(response);
    return queued;
}

// Runs when libmicrohttpd finishes or drops a request, so a request cut off before its last call
// is freed here too.
void forgetRequest(void*, MHD_Connection*, void** exchange, MHD_RequestTerminationCode) {
    delete static_cast<RecordedRequest*>(*exchange);
    *exchange = nullptr;
}

// Port 0 lets the system pick a free port at bind time.
sockaddr_in loopbackAddress(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

std::string urlOf(const std::string& scheme, std::uint16_t port, std::string_view path) {
    return scheme + "://127.0.0.1:" + std::to_string(port) + std::string(path);
}

}  // namespace

std::optional<std::string> RecordedRequest::header(std::string_view name) const {
    for (const auto& [headerName, value] : headers) {
        // The sizes are compared first, so comparing name.size() characters covers both whole
        // names; e.g. "content-type" matches "Content-Type" but not "Content-Type-X".
        if (headerName.size() == name.size() &&
            ::strncasecmp(headerName.c_str(), name.data(), name.size()) == 0) {
            return value;
        }
    }
    return std::nullopt;
}

HttpRecorder::HttpRecorder(std::optional<TlsCertificate> tls) : m_scheme(tls ? "https" : "http") {
    sockaddr_in address = loopbackAddress(0);
    unsigned int flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_ERROR_LOG;
    if (tls) {
        m_certificate = fileText(tls->certificate);
        m_key = fileText(tls->key);
        flags |= MHD_USE_TLS;
        // The nullptr after forgetRequest is its context argument; the certificate and key are
        // passed as pointers into the members.
        m_daemon = MHD_start_daemon(
            flags, 0, nullptr, nullptr, &onRequest, this, MHD_OPTION_SOCK_ADDR, &address,
            MHD_OPTION_NOTIFY_COMPLETED, &forgetRequest, nullptr, MHD_OPTION_HTTPS_MEM_CERT,
            m_certificate.c_str(), MHD_OPTION_HTTPS_MEM_KEY, m_key.c_str(), MHD_OPTION_END);
    } else {
        m_daemon = MHD_start_daemon(flags, 0, nullptr, nullptr, &onRequest, this,
                                    MHD_OPTION_SOCK_ADDR, &address, MHD_OPTION_NOTIFY_COMPLETED,
                                    &forgetRequest, nullptr, MHD_OPTION_END);
    }
    if (m_daemon == nullptr) {
        throw std::runtime_error("the test's web server did not start");
    }
    // The daemon was bound to port 0, so the real port is only known now.
    m_port = MHD_get_daemon_info(m_daemon, MHD_DAEMON_INFO_BIND_PORT)->port;
}

HttpRecorder::~HttpRecorder() {
    // This runs before any member is destroyed, so the strings, mutex and vector outlive the
    // server's thread.
    MHD_stop_daemon(m_daemon);
}

std::string HttpRecorder::url(std::string_view path) const {
    return urlOf(m_scheme, m_port, path);
}

void HttpRecorder::answerWith(int status) {
    std::lock_guard lock(m_mutex);
    m_status = status;
}

std::vector<RecordedRequest> HttpRecorder::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

int HttpRecorder::record(RecordedRequest request) {
    // The server's thread calls this while the test may call answerWith or requests, so all three
    // share the mutex.
    std::lock_guard lock(m_mutex);
    m_requests.push_back(std::move(request));
    return m_status;
}

SilentServer::SilentServer() : m_socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address = loopbackAddress(0);
    socklen_t length = sizeof address;
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    // The steps run in order and the first failure throws; getsockname writes the port the system
    // chose into address, and the socket then listens with a backlog of 16 connections the kernel
    // completes without an accept.
    if (m_socket < 0 || ::bind(m_socket, generic, length) != 0 ||
        ::getsockname(m_socket, generic, &length) != 0 || ::listen(m_socket, 16) != 0) {
        throw std::runtime_error("the silent server has no port");
    }
    m_port = ntohs(address.sin_port);
}

SilentServer::~SilentServer() {
    ::close(m_socket);
}

std::string SilentServer::url(std::string_view path) const {
    return urlOf("http", m_port, path);
}

}  // namespace brevanto::testing
