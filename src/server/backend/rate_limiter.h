// Counts attempts per key (an account or a client address) in fixed windows and refuses those over the
// limit, telling how many seconds until the window ends. Thread-safe; memory is bounded by pruning
// windows that have ended.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace brimvale::server {

class RateLimiter {
public:
    RateLimiter(int limit, std::int64_t windowSeconds) : limit_(limit), window_(windowSeconds) {}

    // Counts one attempt for `key` at `now` (Unix seconds). nullopt when allowed, otherwise the seconds
    // to wait (at least 1). A limit of 0 or less allows everything.
    std::optional<std::int64_t> attempt(const std::string& key, std::int64_t now);

private:
    struct Window {
        std::int64_t start = 0;
        int count = 0;
    };
    int limit_;
    std::int64_t window_;
    std::mutex mutex_;
    std::unordered_map<std::string, Window> windows_;
    std::int64_t lastPrune_ = 0;
};

}  // namespace brimvale::server
