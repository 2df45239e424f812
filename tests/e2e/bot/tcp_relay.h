// Test support: a TCP relay on a loopback port that forwards every connection to a target port, so
// that a test can cut a client's connections (as a lost signal does) and refuse new ones for a while.
// Runs its own thread; every method may be called from the test's thread.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace brimvale::testing {

class TcpRelay {
public:
    TcpRelay() = default;
    ~TcpRelay();
    TcpRelay(const TcpRelay&) = delete;
    TcpRelay& operator=(const TcpRelay&) = delete;

    // Listens on 127.0.0.1 at an ephemeral port; false when it cannot.
    bool start(unsigned short targetPort);
    unsigned short port() const { return port_; }

    // Closes every connection relayed now; with `refuse`, new ones are closed as soon as accepted
    // until refuse(false).
    void cut(bool refuse);
    void refuse(bool on) { refusing_ = on; }
    void stop();

private:
    struct Pair {
        int client;
        int server;
    };
    void run();
    bool pump(int from, int to);

    int listener_ = -1;
    int wake_[2] = {-1, -1};
    unsigned short port_ = 0;
    unsigned short target_ = 0;
    std::atomic<bool> refusing_{false};
    std::atomic<bool> cutNow_{false};
    std::atomic<bool> stopping_{false};
    std::vector<Pair> pairs_;  // the relay thread's own
    std::thread thread_;
};

}  // namespace brimvale::testing
