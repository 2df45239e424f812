/*
 * Answers the game's ad requests with small JSON creatives built in memory. The handler accepts
 * only GET, splits the path from the query, and checks the one parameter each path requires before
 * building the reply. Whatever fails these checks gets the same 404.
 */
#include "server/ads/ad_network.h"

#include <nlohmann/json.hpp>

namespace brimvale::server {

namespace {

http::Response notFound() {
    return http::makeResponse(404, "not found\n", "text/plain; charset=utf-8");
}

// The value of `key` in the query, as sent (the values used here need no decoding); nullopt without it.
std::optional<std::string> queryValue(std::string_view target, std::string_view key) {
    const auto q = target.find('?');
    if (q == std::string_view::npos) return std::nullopt;
    std::string_view query = target.substr(q + 1);
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const auto eq = pair.find('=');
        // The first pair with the key and an equals sign wins: "unit=" yields an empty string,
        // while a bare "unit" is passed over.
        if (pair.substr(0, eq) == key && eq != std::string_view::npos)
            return std::string(pair.substr(eq + 1));
        if (amp == std::string_view::npos) break;
        // Drops the pair and its ampersand, so each round shortens the query and the loop ends.
        query.remove_prefix(amp + 1);
    }
    return std::nullopt;
}

}  // namespace

http::Response AdNetwork::handle(const http::Request& request) const {
    namespace bhttp = boost::beast::http;
    if (request.method() != bhttp::verb::get) return notFound();
    const std::string_view target(request.target().data(), request.target().size());
    const std::string_view path = target.substr(0, target.find('?'));
    nlohmann::json creative;
    if (path == "/adnetwork/interstitial") {
        const auto unit = queryValue(target, "unit");
        // The unit only has to be present and non-empty; its value does not change the creative.
        if (!unit || unit->empty()) return notFound();
        creative = {{"headline", "Brimvale Ad Network"},
                    {"body", "A test creative from your own server."},
                    {"color", "#1f4e79"}};
    } else if (path == "/adnetwork/rewarded") {
        // A missing placement is nullopt, which compares unequal to the text, so it is refused
        // too.
        if (queryValue(target, "placement") != "rewardedVideo") return notFound();
        creative = {{"headline", "Rewarded video"},
                    {"body", "Watch to the end to earn coins."},
                    {"color", "#4b2a6b"},
                    {"seconds", videoSeconds_}};
    } else {
        return notFound();
    }
    return http::makeResponse(200, creative.dump(), "application/json");
}

}  // namespace brimvale::server
