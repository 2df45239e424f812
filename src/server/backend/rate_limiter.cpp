/*
 * Keeps one window per key, opened by the key's first attempt rather than aligned to the clock,
 * and sweeps out ended windows at most once per window length.
 */
#include "server/backend/rate_limiter.h"

namespace brimvale::server {

std::optional<std::int64_t> RateLimiter::attempt(const std::string& key, std::int64_t now) {
    if (limit_ <= 0) return std::nullopt;
    std::lock_guard lock(mutex_);
    if (now - lastPrune_ >= window_) {
        for (auto it = windows_.begin(); it != windows_.end();) {
            it = (now - it->second.start >= window_) ? windows_.erase(it) : std::next(it);
        }
        lastPrune_ = now;
    }
    Window& w = windows_[key];
    if (now - w.start >= window_) w = Window{now, 0};
    // With a limit of 3 and a window of 60 opened at 100, a fourth attempt at 130 gets 100 + 60 -
    // 130 = 30. Refused attempts are not counted and do not extend the wait.
    if (w.count >= limit_) return std::max<std::int64_t>(1, w.start + window_ - now);
    ++w.count;
    return std::nullopt;
}

}  // namespace brimvale::server
