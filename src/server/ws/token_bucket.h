// Token bucket that limits the messages of one connection: `ratePerSecond` refill, `burst` capacity.
// Owned by one connection and used on its strand only.
#pragma once

#include <algorithm>
#include <chrono>

namespace brimvale::server {

class TokenBucket {
public:
    using Clock = std::chrono::steady_clock;

    TokenBucket(double ratePerSecond, double burst, Clock::time_point now)
        : rate_(ratePerSecond), burst_(burst), tokens_(burst), last_(now) {}

    // Takes one token; false when the bucket is empty (the message is over the limit).
    bool take(Clock::time_point now) {
        const double elapsed = std::chrono::duration<double>(now - last_).count();
        if (elapsed > 0.0) {
            tokens_ = std::min(burst_, tokens_ + elapsed * rate_);
            last_ = now;
        }
        if (tokens_ < 1.0) return false;
        tokens_ -= 1.0;
        return true;
    }

private:
    double rate_;
    double burst_;
    double tokens_;
    Clock::time_point last_;
};

}  // namespace brimvale::server
