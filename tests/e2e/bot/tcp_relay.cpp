/*
 * Accepts clients on a loopback port, opens one connection to the target for each, and copies
 * bytes both ways from a single poll loop. The sockets in pairs_ belong to that loop's thread
 * while it runs. The test's thread only sets atomic flags and writes a byte to the wake_ pipe,
 * which ends the poll early so that a cut or stop takes effect at once. start() must succeed
 * before any of this has an effect.
 */
#include "e2e/bot/tcp_relay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace brimvale::testing {

namespace {
sockaddr_in loopback(unsigned short port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}
}  // namespace

TcpRelay::~TcpRelay() {
    stop();
}

bool TcpRelay::start(unsigned short targetPort) {
    target_ = targetPort;
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener_ < 0 || ::pipe(wake_) != 0) return false;
    sockaddr_in a = loopback(0);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 64) != 0)
        return false;
    socklen_t len = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    // Binding to port 0 let the kernel choose, so the real port is known only now. The thread
    // starts last, once everything run() reads is set.
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { run(); });
    return true;
}

void TcpRelay::cut(bool refuse) {
    // Set before cutNow_, so that a client reconnecting right after the cut is already refused.
    refusing_ = refuse;
    cutNow_ = true;
    const char c = 'c';
    [[maybe_unused]] auto n = ::write(wake_[1], &c, 1);
}

void TcpRelay::stop() {
    if (!thread_.joinable()) return;
    stopping_ = true;
    const char c = 's';
    [[maybe_unused]] auto n = ::write(wake_[1], &c, 1);
    // Joining first leaves nobody else using pairs_ or the descriptors closed below. A second
    // stop() finds no joinable thread and returns.
    thread_.join();
    for (const Pair& p : pairs_) {
        ::close(p.client);
        ::close(p.server);
    }
    pairs_.clear();
    ::close(listener_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

bool TcpRelay::pump(int from, int to) {
    char buffer[65536];
    const ssize_t n = ::recv(from, buffer, sizeof buffer, 0);
    // End of stream or an error in one direction makes run() close both sockets of the pair.
    if (n <= 0) return false;
    for (ssize_t sent = 0; sent < n;) {
        // send() may take only part of the buffer, hence the loop. MSG_NOSIGNAL turns a closed
        // peer into an error return instead of a SIGPIPE that would end the test process.
        const ssize_t m = ::send(to, buffer + sent, static_cast<std::size_t>(n - sent), MSG_NOSIGNAL);
        if (m <= 0) return false;
        sent += m;
    }
    return true;
}

void TcpRelay::run() {
    while (!stopping_) {
        std::vector<pollfd> fds = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        for (const Pair& p : pairs_) {
            fds.push_back({p.client, POLLIN, 0});
            fds.push_back({p.server, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), 200) < 0) continue;
        if (fds[1].revents & POLLIN) {
            char c;
            [[maybe_unused]] auto n = ::read(wake_[0], &c, 1);
        }
        if (cutNow_.exchange(false)) {
            // As a lost signal: both ends see their connection reset.
            for (const Pair& p : pairs_) {
                // Linger on with zero seconds makes close() send a reset and drop unsent data,
                // instead of an orderly shutdown.
                linger l{1, 0};
                ::setsockopt(p.client, SOL_SOCKET, SO_LINGER, &l, sizeof l);
                ::setsockopt(p.server, SOL_SOCKET, SO_LINGER, &l, sizeof l);
                ::close(p.client);
                ::close(p.server);
            }
            pairs_.clear();
            // fds still describes the closed sockets, so it has to be rebuilt before it is used
            // again.
            continue;
        }
        std::vector<Pair> kept;
        for (std::size_t i = 0; i < pairs_.size(); ++i) {
            const Pair& p = pairs_[i];
            bool alive = true;
            // Pair i was polled at 2+2i (client) and 3+2i (server), so pair 1 is at 4 and 5;
            // pairs_ must keep its order until this loop ends. Hang-ups and errors go through
            // pump() too, whose recv() then reports them.
            if (fds[2 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR)) alive = pump(p.client, p.server);
            if (alive && (fds[3 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR)))
                alive = pump(p.server, p.client);
            if (alive) {
                kept.push_back(p);
            } else {
                ::close(p.client);
                ::close(p.server);
            }
        }
        pairs_ = std::move(kept);
        if (fds[0].revents & POLLIN) {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) continue;
            if (refusing_) {
                ::close(client);
                continue;
            }
            const int server = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a = loopback(target_);
            if (server < 0 || ::connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
                ::close(client);
                if (server >= 0) ::close(server);
                continue;
            }
            const int one = 1;
            ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            pairs_.push_back({client, server});
        }
    }
}

}  // namespace brimvale::testing
