// The web server's fixed configuration. Only tests change it: the time-outs,
// so that they can watch a time-out happen without waiting ten seconds, the
// port 0 for any free port, and the limits they reach on purpose.
#pragma once

#include <chrono>
#include <cstddef>

namespace brevanto {

struct WebServerOptions {
    // Connections served at once, shared out among the pool's threads; more
    // wait in the listen queue or are refused, as the library sees fit.
    unsigned maxConnections = 50;
    // Connections one client address may hold at once: one slow or hostile
    // client (a header line every few seconds keeps a connection alive)
    // takes a quarter of the slots at most, so the owner's other devices
    // still get the page. A browser opens up to six connections to a
    // server, so one browser's page still loads whole. The server listens
    // on IPv6 with IPv4 mapped in: each IPv4 address counts on its own, as
    // does each IPv6 address, ::1 apart from 127.0.0.1.
    unsigned maxConnectionsPerAddress = 12;
    int listenQueue = 30;
    // A connection that sends nothing for this long is closed, so idle or
    // stalled clients cannot hold the connection slots.
    unsigned connectionTimeoutSeconds = 10;
    // Each connection's working memory: its request's head and its answer's.
    // Half or more of it takes the request's head, so a browser's head with
    // many cookies still fits; the library clears the whole of it for every
    // request on a kept-open connection, so it is no larger than that.
    std::size_t connectionMemoryBytes = 16 * 1024;
    // How long a stop waits for requests under way before it cuts them off.
    std::chrono::milliseconds terminateWait{10000};
    // No form needs more. A larger body is refused unread: with 413 when
    // its length is declared, by closing the connection when it is not.
    std::size_t maxBodyBytes = 64 * 1024;
    // How long a change posted on the control page waits for the main
    // thread, which alone may ask the control, before the answer says it
    // was not taken (and it never is). The main thread answers in
    // milliseconds; this is for a main thread held up by a long task.
    std::chrono::milliseconds mainThreadPatience{5000};
    // Tests only: port 0 takes any free port, so that tests running side by
    // side never meet on one. The program refuses 0 as out of range.
    bool anyFreePortForTests = false;
};

}  // namespace brevanto
