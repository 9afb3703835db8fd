// A loopback TCP relay that counts the bytes passing each way, headers and
// all, and the request lines the client sends: what a client really costs
// the line between it and the server, whatever it negotiates.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace brevanto::bench {

class ByteCountingProxy {
public:
    struct Counts {
        long long toClient = 0;
        long long toServer = 0;
        // "GET /favicon.ico HTTP/1.1" and how often it came.
        std::map<std::string, int> requests;
    };

    // Listens on a free loopback port and relays every connection to
    // 127.0.0.1:`serverPort`, on a thread of its own.
    explicit ByteCountingProxy(int serverPort);
    // Stops the relay and closes every connection.
    ~ByteCountingProxy();
    ByteCountingProxy(const ByteCountingProxy&) = delete;
    ByteCountingProxy& operator=(const ByteCountingProxy&) = delete;

    std::string url(const std::string& path = "/") const;
    Counts counts() const;

private:
    struct Connection;

    void relay(int listener, int stop);
    // Passes on what one side of `connection` has sent and counts it; false
    // once either side has closed.
    bool pass(Connection& connection, bool fromClient);
    void accept(int listener, std::vector<Connection>& connections) const;

    int m_serverPort;
    int m_port = 0;
    int m_stop[2] = {-1, -1};
    mutable std::mutex m_mutex;
    Counts m_counts;
    std::thread m_thread;
};

}  // namespace brevanto::bench
