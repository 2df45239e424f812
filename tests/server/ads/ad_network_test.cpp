/*
 * Checks the answers of the ad endpoints by handing built requests straight to AdNetwork::handle,
 * with no socket between. An interstitial needs a unit that is not empty, and a rewarded video
 * needs the one known placement. Both answer with JSON, and only the rewarded one carries the
 * seconds given to the constructor. Near misses and other methods get a 404.
 */
#include "server/ads/ad_network.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace brimvale::server {
namespace {

namespace bhttp = boost::beast::http;

// The 11 is how Beast writes HTTP version 1.1.
http::Response get(const AdNetwork& network, const std::string& target, bhttp::verb verb = bhttp::verb::get) {
    http::Request request{verb, target, 11};
    return network.handle(request);
}

TEST(AdNetwork, AnInterstitialIsACreativeForAnyAdUnit) {
    const AdNetwork network(5);
    const auto answer = get(network, "/adnetwork/interstitial?unit=ca-app-pub-7391046258301174%2F4812093657");
    ASSERT_EQ(answer.result_int(), 200);
    const auto creative = nlohmann::json::parse(answer.body());
    EXPECT_TRUE(creative["headline"].is_string());
    EXPECT_TRUE(creative["body"].is_string());
    EXPECT_EQ(creative["color"].get<std::string>().size(), 7u);
    EXPECT_FALSE(creative.contains("seconds"));
}

TEST(AdNetwork, TheRewardedVideoLastsTheConfiguredSeconds) {
    const AdNetwork network(3);
    const auto answer = get(network, "/adnetwork/rewarded?placement=rewardedVideo");
    ASSERT_EQ(answer.result_int(), 200);
    EXPECT_EQ(nlohmann::json::parse(answer.body())["seconds"], 3);
}

TEST(AdNetwork, AnythingElseIsNotFound) {
    const AdNetwork network(5);
    // The misses differ from a good target by little: a parameter that is absent, empty or
    // misnamed. "rewardedVideoX" would slip through a comparison of the prefix alone.
    for (const char* target :
         {"/adnetwork/interstitial", "/adnetwork/interstitial?unit=", "/adnetwork/interstitial?other=x",
          "/adnetwork/rewarded", "/adnetwork/rewarded?placement=other",
          "/adnetwork/rewarded?placement=rewardedVideoX", "/adnetwork/", "/adnetwork/banner?unit=x"}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(get(network, target).result_int(), 404);
    }
    // The same target succeeds with GET, so only the method is refused, and with 404 rather than
    // 405.
    EXPECT_EQ(get(network, "/adnetwork/rewarded?placement=rewardedVideo", bhttp::verb::post).result_int(),
              404);
}

}  // namespace
}  // namespace brimvale::server
