#include "platform/net/web_download.h"

#include <spdlog/spdlog.h>

#include <boost/asio/post.hpp>

#include <charconv>

#include "platform/net/http_call.h"

namespace brimvale::platform {

namespace bhttp = boost::beast::http;

void WebDownload::poll() {
    // An io_context that ran out of work stays stopped and its poll() returns at once, so without
    // the restart a later get() would never finish.
    if (io_.stopped()) io_.restart();
    try {
        io_.poll();
    } catch (const std::exception& e) {
        spdlog::error("web download: a callback threw: {}", e.what());
    }
}

void WebDownload::get(const std::string& url, std::function<void(std::optional<std::string>)> done) {
    const std::string scheme = "http://";
    std::string host, target = "/";
    unsigned port = 80;
    bool usable = url.rfind(scheme, 0) == 0;
    if (usable) {
        const std::string rest = url.substr(scheme.size());
        const auto slash = rest.find('/');
        const std::string authority = rest.substr(0, slash);
        if (slash != std::string::npos) target = rest.substr(slash);
        const auto colon = authority.rfind(':');
        host = authority.substr(0, colon);
        if (colon != std::string::npos) {
            const char* first = authority.data() + colon + 1;
            const char* last = authority.data() + authority.size();
            auto [end, ec] = std::from_chars(first, last, port);
            // The digits must fill the rest of the authority: "h:", "h:80x" and "h:0" are refused.
            usable = ec == std::errc() && end == last && port > 0 && port <= 65535;
        }
        usable = usable && !host.empty();
    }
    if (!usable) {
        spdlog::warn("web download: \"{}\" is not an http:// address", url);
        // Posted rather than called, so that done does not run inside get().
        boost::asio::post(io_, [done = std::move(done)] { done(std::nullopt); });
        return;
    }
    bhttp::request<bhttp::string_body> req{bhttp::verb::get, target, 11};
    req.set(bhttp::field::host, host);
    req.set(bhttp::field::user_agent, "brimvale");
    req.keep_alive(false);
    auto call = std::make_shared<HttpCall>(
        io_, [url, done = std::move(done)](int status, std::string body, const boost::beast::error_code& ec) {
            if (status == 200) return done(std::move(body));
            if (status == 0)
                spdlog::warn("web download of {} failed: {}", url, ec.message());
            else
                spdlog::warn("web download of {} answered HTTP {}", url, status);
            done(std::nullopt);
        });
    call->start(host, static_cast<std::uint16_t>(port), std::move(req), timeout_);
}

}  // namespace brimvale::platform
