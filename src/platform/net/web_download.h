// WebDownload: GET of a web address (http:// only) for pictures and texts the game shows, such as a
// player's profile picture. Asynchronous Beast calls on an io_context run only from poll(): no threads.
// Each get() ends in exactly one callback from poll() on the main thread: the body on HTTP 200, or
// nullopt (logged) for a refused address, a transport error or any other status.
#pragma once

#include <boost/asio/io_context.hpp>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace brimvale::platform {

class WebDownload {
public:
    explicit WebDownload(std::chrono::milliseconds timeout = std::chrono::milliseconds(10000))
        : timeout_(timeout) {}

    void get(const std::string& url, std::function<void(std::optional<std::string> body)> done);
    void poll();

private:
    boost::asio::io_context io_;
    std::chrono::milliseconds timeout_;
};

}  // namespace brimvale::platform
