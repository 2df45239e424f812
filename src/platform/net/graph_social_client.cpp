/*
 * Signs a configured test user in to a graph API over HTTP, then sends queries, feed posts and app
 * requests with the token it received. The constructor parses the base URL and init() decides
 * whether it is usable and restores a kept token; until then, or without a token, the calls that
 * need them are answered with an error. Accepted calls go through request(), which starts an
 * HttpCall, and readGraphAnswer, which turns the answer into fields or an error text. Results and
 * errors alike are delivered through io_, which advances only in poll(), so a callback never runs
 * inside the call that asked for it.
 */
#include "platform/net/graph_social_client.h"

#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include <boost/asio/post.hpp>

#include <cctype>
#include <charconv>

#include "platform/net/http_call.h"

namespace brimvale::platform {

namespace bhttp = boost::beast::http;

namespace {

// Percent-encodes every byte outside the unreserved set, so "a b&c" becomes "a%20b%26c". The loop
// variable is unsigned because a negative char would be invalid for isalnum and would give a wrong
// index into hex; the UTF-8 bytes C3 A9 become "%C3%A9".
std::string formEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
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

// Reads the message out of {"error":{"message":"..."}}. Any other shape gives an empty string,
// which makes readGraphAnswer fall back to the HTTP status.
std::string errorTextOf(const nlohmann::json& json) {
    if (json.is_object()) {
        auto e = json.find("error");
        if (e != json.end() && e->is_object()) {
            auto m = e->find("message");
            if (m != e->end() && m->is_string()) return m->get<std::string>();
        }
    }
    return {};
}

}  // namespace

SocialGraphResult readGraphAnswer(int status, const std::string& body) {
    SocialGraphResult result;
    result.rawResult = body;
    // With exceptions turned off, a malformed body gives a discarded value that the checks below
    // can test.
    auto json = nlohmann::json::parse(body, nullptr, false);
    // The status is tested before the shape of the body, so a 404 with an HTML page is reported as
    // HTTP 404 and not as bad JSON. Any status other than 200 counts as a failure.
    if (status != 200) {
        std::string text = json.is_discarded() ? std::string() : errorTextOf(json);
        result.error = text.empty() ? "The social network answered HTTP " + std::to_string(status) : text;
        return result;
    }
    if (json.is_discarded() || !json.is_object()) {
        result.error = "The social network's answer is not a JSON object";
        return result;
    }
    // Only top-level scalars are copied: {"id":"7","n":3,"ok":true,"data":[1]} gives id=7, n=3 and
    // ok=true. Strings lose their quotes, while arrays, objects and nulls can be found only in
    // rawResult.
    for (const auto& [key, value] : json.items()) {
        if (value.is_string()) result.resultDictionary[key] = value.get<std::string>();
        if (value.is_number() || value.is_boolean()) result.resultDictionary[key] = value.dump();
    }
    return result;
}

// Splits the base URL into host_, port_ and prefix_. After the scheme, "host:8080/api/" gives host
// "host", port 8080 and prefix "/api"; the trailing slash goes because request targets begin with
// one. Each early return leaves host_ empty, which is how configured() recognises an unusable URL.
GraphSocialClient::GraphSocialClient(GraphSocialClientOptions options) : options_(std::move(options)) {
    const std::string scheme = "http://";
    const std::string& url = options_.baseUrl;
    if (url.rfind(scheme, 0) != 0) return;
    std::string rest = url.substr(scheme.size());
    const auto slash = rest.find('/');
    const std::string authority = rest.substr(0, slash);
    prefix_ = slash == std::string::npos ? "" : rest.substr(slash);
    while (!prefix_.empty() && prefix_.back() == '/') prefix_.pop_back();
    const auto colon = authority.rfind(':');
    unsigned port = 80;
    if (colon != std::string::npos) {
        const char* first = authority.data() + colon + 1;
        const char* last = authority.data() + authority.size();
        auto [end, ec] = std::from_chars(first, last, port);
        // The whole text after the colon must be a number from 1 to 65535, so "", "80x", "0" and
        // "70000" are all refused.
        if (ec != std::errc() || end != last || port == 0 || port > 65535) return;
    }
    // host_ is set only after the port has passed, since a non-empty host marks the URL as usable.
    // Without a colon, substr takes the whole authority.
    host_ = authority.substr(0, colon);
    port_ = static_cast<std::uint16_t>(port);
}

GraphSocialClient::~GraphSocialClient() = default;

void GraphSocialClient::poll() {
    // An io_context that has run out of work counts as stopped and would run nothing more until it
    // is restarted.
    if (io_.stopped()) io_.restart();
    try {
        // An exception from a callback ends this round only; handlers still queued run at the next
        // poll().
        io_.poll();
    } catch (const std::exception& e) {
        spdlog::error("social: a callback threw: {}", e.what());
    }
}

void GraphSocialClient::init(std::function<void()> onInitComplete,
                             std::function<void(bool)> /*onHideUnity*/) {
    // The desktop client never hides the game behind screens of its own.
    boost::asio::post(io_, [this, done = std::move(onInitComplete)] {
        initialized_ = configured();
        if (!initialized_)
            spdlog::error("social: base URL \"{}\" is not http://host[:port][/prefix]", options_.baseUrl);
        if (initialized_ && options_.loadToken) {
            const std::string kept = options_.loadToken();
            // The kept text splits at the first space: "42 abc" gives user id 42 and token "abc".
            // Text with either half missing is ignored and the user stays logged out. Permissions
            // are not part of the kept text, so a restored token has an empty list.
            const auto space = kept.find(' ');
            if (space != std::string::npos && space > 0 && space + 1 < kept.size())
                token_ = SocialAccessToken{kept.substr(space + 1), kept.substr(0, space), {}};
        }
        // This runs after a failed start too; isInitialized() tells the two apart.
        if (done) done();
    });
}

// Acts on this side only: no request is sent, and requests already under way keep the token they
// were built with.
void GraphSocialClient::logOut() {
    token_.reset();
    if (options_.saveToken) options_.saveToken("");
}

void GraphSocialClient::request(bool post, const std::string& target, std::string body, Answer answer) {
    bhttp::request<bhttp::string_body> req{post ? bhttp::verb::post : bhttp::verb::get, prefix_ + target, 11};
    req.set(bhttp::field::host, host_);
    req.set(bhttp::field::user_agent, "brimvale");
    if (post) req.set(bhttp::field::content_type, "application/x-www-form-urlencoded");
    req.keep_alive(false);
    req.body() = std::move(body);
    // Derives Content-Length from the body, so it has to come after the body is set.
    req.prepare_payload();
    // The call's own pending handlers keep it alive, so the local pointer may go when this method
    // returns.
    auto call = std::make_shared<HttpCall>(
        io_, [answer = std::move(answer)](int status, std::string text, const boost::beast::error_code& ec) {
            // Status 0 means that no complete HTTP answer came. The answer handlers test the
            // transport text first and read the body only when that text is empty.
            answer(status, text, status ? std::string() : "Cannot reach the social network: " + ec.message());
        });
    call->start(host_, port_, std::move(req), options_.timeout);
}

void GraphSocialClient::logInWithReadPermissions(const std::vector<std::string>& permissions,
                                                 std::function<void(const SocialLoginResult&)> done) {
    if (!initialized_ || options_.testUser.empty()) {
        // Refusals are posted as well, so callers see the same order of events whether or not a
        // request was sent.
        boost::asio::post(io_, [done = std::move(done), ready = initialized_] {
            done({false, ready ? "No social test user is configured" : "The social network is not started"});
        });
        return;
    }
    std::string scope;
    for (const auto& p : permissions) scope += (scope.empty() ? "" : ",") + p;
    // The scope is joined first and encoded as a whole, so permissions "a" and "b" travel as
    // "a%2Cb".
    std::string body = "name=" + formEncode(options_.testUser) + "&scope=" + formEncode(scope);
    request(true, "/test_users/login", std::move(body),
            [this, done = std::move(done), permissions](int status, const std::string& text,
                                                        const std::string& transport) {
                if (!transport.empty()) return done({false, transport});
                SocialGraphResult r = readGraphAnswer(status, text);
                auto id = r.resultDictionary.find("id");
                auto token = r.resultDictionary.find("access_token");
                // A 200 answer counts as a login only if both fields are present and non-empty.
                if (r.error.empty() && (id == r.resultDictionary.end() || token == r.resultDictionary.end() ||
                                        id->second.empty() || token->second.empty()))
                    r.error = "The social network's login answer has no token";
                if (!r.error.empty()) return done({false, r.error});
                // The token is stored and handed to the keeper before done runs, so the callback
                // can already make calls that need a login.
                token_ = SocialAccessToken{token->second, id->second, permissions};
                if (options_.saveToken) options_.saveToken(id->second + " " + token->second);
                done({});
            });
}

void GraphSocialClient::graphGet(const std::string& query,
                                 std::function<void(const SocialGraphResult&)> done) {
    if (!initialized_ || !token_) {
        boost::asio::post(io_, [done = std::move(done)] {
            SocialGraphResult r;
            r.error = "Not logged in to the social network";
            done(r);
        });
        return;
    }
    // Accepts a query with or without its leading slash and its own parameters: "me" becomes
    // "/me?access_token=...", and "/me?fields=name" becomes "/me?fields=name&access_token=...".
    // Only the token is encoded here, so the query must arrive already encoded.
    std::string target = query.empty() || query.front() != '/' ? "/" + query : query;
    target += (target.find('?') == std::string::npos ? "?" : "&");
    target += "access_token=" + formEncode(token_->tokenString);
    request(false, target, {},
            [done = std::move(done)](int status, const std::string& text, const std::string& transport) {
                if (!transport.empty()) {
                    SocialGraphResult r;
                    r.error = transport;
                    return done(r);
                }
                done(readGraphAnswer(status, text));
            });
}

void GraphSocialClient::shareLink(const ShareLinkRequest& share,
                                  std::function<void(const ShareResult&)> done) {
    if (!initialized_ || !token_) {
        boost::asio::post(io_, [done = std::move(done)] {
            done({false, "Not logged in to the social network", ""});
        });
        return;
    }
    // Each value is encoded by itself; a raw "&" or "=" in a title would otherwise start another
    // form field.
    std::string body = "link=" + formEncode(share.link) + "&name=" + formEncode(share.title) +
                       "&description=" + formEncode(share.description) +
                       "&access_token=" + formEncode(token_->tokenString);
    if (!share.pictureUrl.empty()) body += "&picture=" + formEncode(share.pictureUrl);
    request(true, "/me/feed", std::move(body),
            [done = std::move(done)](int status, const std::string& text, const std::string& transport) {
                if (!transport.empty()) return done({false, transport, ""});
                SocialGraphResult r = readGraphAnswer(status, text);
                if (!r.error.empty()) return done({false, r.error, ""});
                auto id = r.resultDictionary.find("id");
                // An answer without an id is still reported without an error, with an empty post
                // id.
                done({false, "", id == r.resultDictionary.end() ? std::string() : id->second});
            });
}

void GraphSocialClient::appRequest(const AppRequest& invitation,
                                   std::function<void(const AppRequestResult&)> done) {
    if (!initialized_ || !token_) {
        boost::asio::post(io_, [done = std::move(done)] {
            done({false, "Not logged in to the social network", ""});
        });
        return;
    }
    std::string to;
    // Ids 12 and 15 are joined as "12,15", and the comma is encoded together with the rest below.
    for (const auto& id : invitation.to) to += (to.empty() ? "" : ",") + id;
    std::string body = "message=" + formEncode(invitation.message) + "&to=" + formEncode(to) +
                       "&access_token=" + formEncode(token_->tokenString);
    request(true, "/me/apprequests", std::move(body),
            [done = std::move(done)](int status, const std::string& text, const std::string& transport) {
                if (!transport.empty()) return done({false, transport, ""});
                SocialGraphResult r = readGraphAnswer(status, text);
                // The raw answer is passed on even beside an error text; after a transport failure
                // it is empty.
                done({false, r.error, r.rawResult});
            });
}

}  // namespace brimvale::platform
