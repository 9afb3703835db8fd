// One running libmicrohttpd server: a small pool of threads, one a core,
// each waiting on its share of the connections with epoll; requests handed
// whole to the handler, answers sent with their length. It lives from a
// successful start to its stop; a restart is a new daemon.
//
// A handler runs on the thread that serves its connection, and every other
// connection of that thread waits while it runs: a handler must never wait
// for the main thread or the inverter, only for a lock held as long as a
// copy takes. A client that sends slowly holds no thread: its connection
// waits in epoll until its bytes come.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "web/requestsinflight.h"
#include "web/tlscredentials.h"
#include "web/webrequest.h"
#include "web/webresponse.h"
#include "web/webserveroptions.h"

struct MHD_Daemon;

namespace brevanto {

class HttpDaemon {
public:
    // Runs on the pool's threads, several at once. It should not throw; if
    // it does, the answer is status 500 with the error's message.
    using Handler = std::function<WebResponse(const WebRequest&)>;

    // Serves the listening socket `listenFd`, which it takes over in any
    // case; over TLS with `tls` when it is given. Nothing, with `failure`
    // set, when the library cannot start.
    static std::unique_ptr<HttpDaemon> start(int listenFd, Handler handler,
                                             const WebServerOptions& options,
                                             const TlsCredentials* tls, std::string& failure);
    // Stops: no new connections, requests under way get up to the options'
    // terminateWait to finish, then every connection is closed and every
    // thread of the pool has ended.
    ~HttpDaemon();
    HttpDaemon(const HttpDaemon&) = delete;
    HttpDaemon& operator=(const HttpDaemon&) = delete;

    // The library's messages, for the reason of a failed start.
    void log(std::string message);
    std::string lastLog() const;

    const Handler& handler() const { return m_handler; }
    const WebServerOptions& options() const { return m_options; }
    RequestsInFlight& inFlight() { return m_inFlight; }
    // From the start of the stop on: no new client is taken.
    bool closing() const { return m_closing; }

private:
    HttpDaemon(Handler handler, const WebServerOptions& options, const TlsCredentials* tls);

    Handler m_handler;
    WebServerOptions m_options;
    // The library reads the pair at its start; kept as long as it runs all
    // the same, so that no reading of it can outlive its text.
    std::optional<TlsCredentials> m_tls;
    RequestsInFlight m_inFlight;
    MHD_Daemon* m_daemon = nullptr;
    std::atomic<bool> m_closing{false};
    mutable std::mutex m_logMutex;
    std::string m_lastLog;
};

}  // namespace brevanto
