#include "web/httpdaemon.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <thread>
#include <vector>

#include <microhttpd.h>

#include "web/httpexchange.h"

namespace brevanto {
namespace {

// The library's logger, so nothing may leave it: a message that finds no
// memory is lost, and a failed start still says that it failed.
void logMessage(void* daemon, const char* format, va_list arguments) noexcept {
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    try {
        std::string message(text);
        while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
            message.pop_back();
        }
        static_cast<HttpDaemon*>(daemon)->log(std::move(message));
    } catch (...) {
    }
}

// MHD_AcceptPolicyCallback: nobody new once the stop has begun.
MHD_Result admitsNewClients(void* daemon, const sockaddr* /*address*/,
                            socklen_t /*length*/) noexcept {
    return static_cast<HttpDaemon*>(daemon)->closing() ? MHD_NO : MHD_YES;
}

// One thread a core: a thread waits for nothing but its sockets, so more
// would only take turns. Two at least, so that a request that keeps its
// thread busy (a long journal listed) leaves another to answer the rest;
// at most a few, since the connection limit is shared out among them.
unsigned poolThreads() {
    constexpr unsigned kFewest = 2;
    constexpr unsigned kMost = 8;
    return std::clamp(std::thread::hardware_concurrency(), kFewest, kMost);
}

// The pair, and TLS 1.2 at least: the older versions have known attacks,
// and every browser that can show the page speaks 1.2.
std::vector<MHD_OptionItem> tlsOptionsOf(const std::optional<TlsCredentials>& tls) {
    std::vector<MHD_OptionItem> items;
    if (tls) {
        // The library only reads the texts; its interface is not const.
        items.push_back(
            {MHD_OPTION_HTTPS_MEM_CERT, 0, const_cast<char*>(tls->certificatePem.c_str())});
        items.push_back({MHD_OPTION_HTTPS_MEM_KEY, 0, const_cast<char*>(tls->keyPem.c_str())});
        items.push_back({MHD_OPTION_HTTPS_PRIORITIES, 0,
                         const_cast<char*>("NORMAL:-VERS-ALL:+VERS-TLS1.3:+VERS-TLS1.2")});
    }
    items.push_back({MHD_OPTION_END, 0, nullptr});
    return items;
}

}  // namespace

HttpDaemon::HttpDaemon(Handler handler, const WebServerOptions& options, const TlsCredentials* tls)
    : m_handler(std::move(handler)),
      m_options(options),
      m_tls(tls != nullptr ? std::optional(*tls) : std::nullopt) {}

std::unique_ptr<HttpDaemon> HttpDaemon::start(int listenFd, Handler handler,
                                              const WebServerOptions& options,
                                              const TlsCredentials* tls, std::string& failure) {
    std::unique_ptr<HttpDaemon> daemon(new HttpDaemon(std::move(handler), options, tls));
    // epoll: each thread of the pool waits on all of its connections at
    // once; ITC lets a stop wake them (and is what the quiesce needs).
    constexpr unsigned kFlags =
        MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_USE_ITC | MHD_USE_ERROR_LOG;
    HttpDaemon* self = daemon.get();
    const std::vector<MHD_OptionItem> tlsOptions = tlsOptionsOf(daemon->m_tls);
    daemon->m_daemon = MHD_start_daemon(
        kFlags | (tls != nullptr ? MHD_USE_TLS : 0), 0, &admitsNewClients, self,
        &HttpExchange::onAccess, self, MHD_OPTION_ARRAY, tlsOptions.data(),
        MHD_OPTION_LISTEN_SOCKET, listenFd, MHD_OPTION_THREAD_POOL_SIZE, poolThreads(),
        MHD_OPTION_CONNECTION_LIMIT, options.maxConnections, MHD_OPTION_CONNECTION_MEMORY_LIMIT,
        options.connectionMemoryBytes, MHD_OPTION_PER_IP_CONNECTION_LIMIT,
        options.maxConnectionsPerAddress, MHD_OPTION_CONNECTION_TIMEOUT,
        options.connectionTimeoutSeconds, MHD_OPTION_NOTIFY_COMPLETED, &HttpExchange::onCompleted,
        self, MHD_OPTION_EXTERNAL_LOGGER, &logMessage, self, MHD_OPTION_END);
    if (daemon->m_daemon == nullptr) {
        const std::string reason = daemon->lastLog();
        failure = std::string(tls != nullptr ? "Cannot start the HTTPS server"
                                             : "Cannot start the HTTP server") +
                  (reason.empty() ? "." : ": " + reason);
        // The library may have closed the socket on its way out; closing it
        // again could close a descriptor opened meanwhile by another thread.
        if (::fcntl(listenFd, F_GETFD) != -1) {
            ::close(listenFd);
        }
        return nullptr;
    }
    return daemon;
}

HttpDaemon::~HttpDaemon() {
    if (m_daemon == nullptr) {
        return;
    }
    // No new client gets in while the requests under way finish: whoever
    // connects meanwhile is let go as soon as the library takes the
    // connection. (The library's quiesce hands the listening socket back
    // while the pool's threads may still hold it in their epoll sets, so it
    // could not be closed before the stop anyway; this needs no such care.)
    m_closing = true;
    m_inFlight.waitUntilNone(m_options.terminateWait);
    // Closes the listening socket too, once the pool's threads are gone.
    MHD_stop_daemon(m_daemon);
}

void HttpDaemon::log(std::string message) {
    std::lock_guard lock(m_logMutex);
    m_lastLog = std::move(message);
}

std::string HttpDaemon::lastLog() const {
    std::lock_guard lock(m_logMutex);
    return m_lastLog;
}

}  // namespace brevanto
