// HttpCall: one HTTP/1.1 request on its own connection (resolve, connect, write, read), ending in
// exactly one completion on the io_context it was made on. Used by the network clients that speak plain
// HTTP (backend, social network); they run the io_context from their poll() on the main thread.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace brimvale::platform {

// One request on its own connection: resolve, connect, write, read, then exactly one completion.
class HttpCall : public std::enable_shared_from_this<HttpCall> {
public:
    using Done = std::function<void(int status, std::string body, const boost::beast::error_code& ec)>;

    // The object must be owned by a shared_ptr before start() is called, because each step takes
    // shared_from_this() to stay alive until its handler has run.
    HttpCall(boost::asio::io_context& io, Done done) : resolver_(io), stream_(io), done_(std::move(done)) {}

    void start(const std::string& host, std::uint16_t port,
               boost::beast::http::request<boost::beast::http::string_body> request,
               std::chrono::milliseconds timeout) {
        // Kept as a member because the asynchronous write refers to the request until it
        // completes.
        request_ = std::move(request);
        // One deadline covers the whole call. With a timeout of 10 s and 3 s spent resolving,
        // connecting gets the 7 s that are left, and later steps share what remains of those.
        deadline_ = std::chrono::steady_clock::now() + timeout;
        resolver_.async_resolve(host, std::to_string(port),
                                [self = shared_from_this()](const boost::beast::error_code& ec,
                                                            boost::asio::ip::tcp::resolver::results_type r) {
                                    if (ec) return self->finish(0, ec);
                                    self->connect(r);
                                });
    }

private:
    std::chrono::steady_clock::duration remaining() const {
        // The floor of 1 ms keeps the duration positive once the deadline has passed, so the next
        // step ends with a timeout error through its usual handler. The type is spelled out
        // because the two arguments are different duration types.
        return std::max<std::chrono::steady_clock::duration>(deadline_ - std::chrono::steady_clock::now(),
                                                             std::chrono::milliseconds(1));
    }

    void connect(const boost::asio::ip::tcp::resolver::results_type& results) {
        // The stream's expiry is set again before each step, from the same deadline; it covers the
        // attempts on all resolved endpoints together.
        stream_.expires_after(remaining());
        stream_.async_connect(results, [self = shared_from_this()](const boost::beast::error_code& ec,
                                                                   const boost::asio::ip::tcp::endpoint&) {
            if (ec) return self->finish(0, ec);
            self->write();
        });
    }

    void write() {
        stream_.expires_after(remaining());
        boost::beast::http::async_write(
            stream_, request_, [self = shared_from_this()](const boost::beast::error_code& ec, std::size_t) {
                if (ec) return self->finish(0, ec);
                self->read();
            });
    }

    void read() {
        stream_.expires_after(remaining());
        // Bodies are limited to 8 << 20 = 8388608 bytes. A longer one ends the read with an error,
        // so it is reported with status 0 and no body.
        parser_.body_limit(8 << 20);
        boost::beast::http::async_read(
            stream_, buffer_, parser_,
            [self = shared_from_this()](const boost::beast::error_code& ec, std::size_t) {
                if (ec) return self->finish(0, ec);
                // Any parsed HTTP status arrives here, 404 and 500 included; judging it is left to
                // the owner of the callback.
                self->finish(self->parser_.get().result_int(), ec);
            });
    }

    void finish(int status, const boost::beast::error_code& ec) {
        // An empty done_ marks a call that has already completed, which keeps the completion to
        // one.
        if (!done_) return;
        // The socket may not be connected at this point, so a failed shutdown changes nothing in
        // the result.
        boost::beast::error_code ignored;
        stream_.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
        stream_.close();
        // The callback is moved out and done_ cleared before it is called, so anything it triggers
        // finds the call finished. The explicit null is needed because a moved-from std::function
        // has no specified state.
        auto done = std::move(done_);
        done_ = nullptr;
        done(status, status ? std::move(parser_.get().body()) : std::string(), ec);
    }

    boost::asio::ip::tcp::resolver resolver_;
    boost::beast::tcp_stream stream_;
    boost::beast::http::request<boost::beast::http::string_body> request_;
    boost::beast::http::response_parser<boost::beast::http::string_body> parser_;
    boost::beast::flat_buffer buffer_;
    std::chrono::steady_clock::time_point deadline_;
    Done done_;
};

}  // namespace brimvale::platform
