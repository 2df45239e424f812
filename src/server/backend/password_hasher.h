// Password hashing with libsodium's Argon2id, never below OWASP's minimum cost (19 MiB, 2 passes).
// Hashes carry their own parameters, so a stored hash made at a lower cost is recognised and replaced
// at the next successful login. Thread-safe; each call takes tens of milliseconds (run off the listener).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brimvale::server {

class PasswordHasher {
public:
    PasswordHasher(std::int64_t memoryKiB, int iterations);

    // Empty on failure (out of memory).
    std::string hash(std::string_view password) const;
    bool verify(const std::string& storedHash, std::string_view password) const;
    bool needsRehash(const std::string& storedHash) const;

    static constexpr std::int64_t kMinimumMemoryKiB = 19 * 1024;
    static constexpr int kMinimumIterations = 2;

private:
    std::size_t memoryBytes_;
    unsigned long long iterations_;
};

}  // namespace brimvale::server
