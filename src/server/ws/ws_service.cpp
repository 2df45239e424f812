/*
 * Runs one WebSocket service around a Registry that it shares by shared_ptr. Sockets from the
 * service's own listener and connections handed over by others all go through Registry::accept,
 * which builds the connection, records it, hooks its finish and starts it. The listener's callback
 * and the finish hooks hold the Registry weakly, so they do nothing once it is gone. stop() raises
 * the stopping flag first, then stops the listener, then aborts the recorded connections.
 */
#include "server/ws/ws_service.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "server/ws/ws_listener.h"

namespace brimvale::server {

// Shared with the listener's callback and the connections' finish hooks, which may outlive the service.
struct WsService::Registry : std::enable_shared_from_this<Registry> {
    Registry(boost::asio::io_context& context, MakeConnection make)
        : ioc(context), makeConnection(std::move(make)) {}

    void accept(WsConnection::Socket socket, std::optional<WsConnection::Request> request,
                std::unique_ptr<TlsStream> tls = nullptr) {
        if (stopping) return;  // the socket closes as it goes out of scope
        auto connection = makeConnection(std::move(socket));
        if (tls) connection->adoptTls(std::move(tls));
        {
            // Held for the insertion alone: the mutex is not recursive and the finish hook takes
            // it too, so start() must run without it.
            std::lock_guard lock(mutex);
            connections.emplace(connection.get(), connection);
        }
        // The raw pointer serves as a map key and is not dereferenced here. The hook is set before
        // start(), so a connection that finishes at once still removes its entry.
        connection->setOnFinished([weak = weak_from_this(), key = connection.get()] {
            if (auto self = weak.lock()) {
                std::lock_guard lock(self->mutex);
                self->connections.erase(key);
            }
        });
        if (request) {
            connection->start(std::move(*request));
        } else {
            connection->start();
        }
    }

    boost::asio::io_context& ioc;
    MakeConnection makeConnection;
    std::shared_ptr<WsListener> listener;
    std::atomic<bool> stopping{false};
    mutable std::mutex mutex;
    // Weak values: being listed does not keep a connection alive, and its entry stays until the
    // finish hook erases it.
    std::unordered_map<const WsConnection*, std::weak_ptr<WsConnection>> connections;
};

WsService::WsService(boost::asio::io_context& ioc, MakeConnection makeConnection)
    : registry_(std::make_shared<Registry>(ioc, std::move(makeConnection))) {}

WsService::~WsService() {
    stop();
}

bool WsService::listen(const boost::asio::ip::tcp::endpoint& endpoint, std::string* error) {
    std::weak_ptr<Registry> weak = registry_;
    // The registry owns the listener, which owns this callback; a strong capture would close a
    // cycle and none of them would be freed.
    registry_->listener = std::make_shared<WsListener>(registry_->ioc, [weak](WsConnection::Socket socket) {
        if (auto registry = weak.lock()) registry->accept(std::move(socket), std::nullopt);
    });
    return registry_->listener->listen(endpoint, error);
}

unsigned short WsService::port() const {
    return registry_->listener ? registry_->listener->port() : 0;
}

void WsService::accept(WsConnection::Socket socket) {
    registry_->accept(std::move(socket), std::nullopt);
}

void WsService::accept(UpgradedStream stream, WsConnection::Request request) {
    if (stream.isTls()) {
        // The connection's own socket stays closed: the TLS stream carries its bytes.
        registry_->accept(WsConnection::Socket(registry_->ioc), std::move(request), stream.takeTls());
    } else {
        registry_->accept(stream.takeSocket(), std::move(request));
    }
}

void WsService::stop() {
    // exchange returns the old value, so one caller does the work and later ones, the destructor
    // included, return at once.
    if (registry_->stopping.exchange(true)) return;
    if (registry_->listener) registry_->listener->stop();
    std::vector<std::shared_ptr<WsConnection>> live;
    {
        // Strong references are collected under the lock and aborted after it is released, since
        // an abort may run the finish hook, which locks the same mutex.
        std::lock_guard lock(registry_->mutex);
        for (auto& [key, weak] : registry_->connections) {
            if (auto connection = weak.lock()) live.push_back(std::move(connection));
        }
    }
    for (auto& connection : live) connection->abort(CloseCause::Kicked);
}

std::size_t WsService::connectionCount() const {
    std::lock_guard lock(registry_->mutex);
    return registry_->connections.size();
}

}  // namespace brimvale::server
