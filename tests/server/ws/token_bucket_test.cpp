// The per-connection rate limit of the WebSocket services.
#include "server/ws/token_bucket.h"

#include <gtest/gtest.h>

namespace brimvale::server {
namespace {

TEST(TokenBucket, AllowsTheBurstThenTheRate) {
    const auto t0 = TokenBucket::Clock::now();
    TokenBucket bucket(10.0, 5.0, t0);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(bucket.take(t0));
    EXPECT_FALSE(bucket.take(t0));
    EXPECT_TRUE(bucket.take(t0 + std::chrono::milliseconds(100)));
    EXPECT_FALSE(bucket.take(t0 + std::chrono::milliseconds(100)));
    // A long quiet spell refills to the burst, not beyond.
    const auto later = t0 + std::chrono::seconds(60);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(bucket.take(later));
    EXPECT_FALSE(bucket.take(later));
}

}  // namespace
}  // namespace brimvale::server
