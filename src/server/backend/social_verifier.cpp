/*
 * Asks a Graph-style HTTP service about an access token. The constructor splits the base URL into
 * host_, port_ and prefix_, which stay unchanged afterwards; an empty host_ is what switches the
 * verifier off. verify() makes up to two blocking requests through get(): the first decides about
 * the token, and the second, made only for an accepted token, collects friends.
 */
#include "server/backend/social_verifier.h"

#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace brimvale::server {

namespace beast = boost::beast;
namespace bhttp = boost::beast::http;

std::string urlEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The byte must be unsigned: a negative char would break both isalnum and the index into hex.
    // "|" is 0x7C, so it gives hex[7] and hex[12], "%7C".
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

SocialVerifier::SocialVerifier(std::string baseUrl, std::string appId, std::string appSecret,
                               std::chrono::milliseconds timeout)
    : appId_(std::move(appId)), appSecret_(std::move(appSecret)), timeout_(timeout) {
    const std::string scheme = "http://";
    if (baseUrl.rfind(scheme, 0) != 0) {
        if (!baseUrl.empty())
            spdlog::error("social: graph_base_url must start with http:// ; social login is off");
        return;
    }
    // With "host:8080/v1/" after the scheme, host_ becomes "host", port_ "8080" and prefix_ "/v1".
    // Trailing slashes go because each target begins with its own.
    std::string rest = baseUrl.substr(scheme.size());
    auto slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    prefix_ = slash == std::string::npos ? "" : rest.substr(slash);
    while (!prefix_.empty() && prefix_.back() == '/') prefix_.pop_back();
    auto colon = authority.rfind(':');
    host_ = authority.substr(0, colon);
    port_ = colon == std::string::npos ? "80" : authority.substr(colon + 1);
}

// False has two forms that verify() tells apart: an exception leaves body empty, while a status
// other than 200 keeps whatever body the service sent.
bool SocialVerifier::get(const std::string& target, std::string& body) const {
    try {
        boost::asio::io_context io;
        boost::asio::ip::tcp::resolver resolver(io);
        beast::tcp_stream stream(io);
        stream.expires_after(timeout_);
        stream.connect(resolver.resolve(host_, port_));
        bhttp::request<bhttp::empty_body> req{bhttp::verb::get, prefix_ + target, 11};
        req.set(bhttp::field::host, host_);
        req.set(bhttp::field::user_agent, "brimvale-server");
        bhttp::write(stream, req);
        beast::flat_buffer buffer;
        bhttp::response_parser<bhttp::string_body> parser;
        // A body above 1 MiB makes the read throw, so it ends like a failed connection.
        parser.body_limit(1 << 20);
        bhttp::read(stream, buffer, parser);
        beast::error_code ignored;
        stream.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
        body = parser.get().body();
        return parser.get().result_int() == 200;
    } catch (const std::exception& e) {
        // The target is left out of the log because it carries the access token and, in the token
        // check, the app secret.
        spdlog::warn("social: the graph service at {}:{} did not answer: {}", host_, port_, e.what());
        body.clear();
        return false;
    }
}

SocialIdentity SocialVerifier::verify(const std::string& accessToken) const {
    SocialIdentity identity;
    if (!enabled() || accessToken.empty()) return identity;
    std::string body;
    // Encoding keeps an "&" or "=" inside the token from being read as another query parameter.
    bool ok = get("/debug_token?input_token=" + urlEncode(accessToken) +
                      "&access_token=" + urlEncode(appId_ + "|" + appSecret_),
                  body);
    // No body at all means there was no answer to judge. An error status with a body goes on to
    // the parser, and without a proper "data" object it counts as a refusal.
    if (!ok && body.empty()) {
        identity.unavailable = true;
        return identity;
    }
    auto json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("data") || !json["data"].is_object()) {
        return identity;
    }
    // Every field is read only when it has the type it should: an answer that says anything else refuses
    // the token, like an answer that says no.
    const auto& data = json["data"];
    auto text = [&data](const char* name) {
        auto it = data.find(name);
        return it != data.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    auto validField = data.find("is_valid");
    bool valid = validField != data.end() && validField->is_boolean() && validField->get<bool>();
    std::string app = text("app_id");
    std::string user = text("user_id");
    // The app id must match as well, since a token can be valid but issued for another app. A user
    // id with U+0000 is refused like a missing one.
    if (!valid || app != appId_ || user.empty() || user.find('\0') != std::string::npos) return identity;
    identity.valid = true;
    identity.userId = user;

    // The friends list is a courtesy: a failure here leaves it empty and the login stands.
    if (get("/" + urlEncode(user) + "/friends?access_token=" + urlEncode(accessToken), body)) {
        auto friends = nlohmann::json::parse(body, nullptr, false);
        if (!friends.is_discarded() && friends.is_object() && friends.contains("data") &&
            friends["data"].is_array()) {
            for (const auto& f : friends["data"]) {
                // A malformed entry is skipped on its own; the other friends are kept.
                if (f.is_object() && f.contains("id") && f["id"].is_string()) {
                    std::string id = f["id"].get<std::string>();
                    if (!id.empty() && id.find('\0') == std::string::npos) identity.friendIds.push_back(id);
                }
            }
        }
    }
    return identity;
}

}  // namespace brimvale::server
