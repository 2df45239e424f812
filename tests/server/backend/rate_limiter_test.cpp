/*
 * Drives the limiter with times passed in by hand, in seconds. The result is empty when an attempt
 * is allowed and otherwise holds the wait: with a 60-second window begun at 1000, an attempt at
 * 1020 gives 1000 + 60 - 1020 = 40.
 */
#include "server/backend/rate_limiter.h"

#include <gtest/gtest.h>

namespace brimvale::server {
namespace {

TEST(RateLimiter, RefusesOverTheLimitUntilTheWindowEndsAndKeepsKeysApart) {
    RateLimiter limiter(2, 60);
    EXPECT_FALSE(limiter.attempt("a", 1000));
    EXPECT_FALSE(limiter.attempt("a", 1010));
    EXPECT_EQ(limiter.attempt("a", 1020), 40) << "seconds until the window that began at 1000 ends";
    EXPECT_FALSE(limiter.attempt("b", 1020));
    EXPECT_FALSE(limiter.attempt("a", 1060)) << "a new window";
    EXPECT_FALSE(RateLimiter(0, 60).attempt("a", 1)) << "a limit of 0 is off";
}

}  // namespace
}  // namespace brimvale::server
