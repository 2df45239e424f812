/*
 * Wraps libsodium's password hashing with a cost fixed at construction. The constructor raises too
 * low settings to the minimum, and hash() and needsRehash() both use the result, so a fresh hash
 * is not reported as outdated.
 */
#include "server/backend/password_hasher.h"

#include <sodium.h>

#include <algorithm>

namespace brimvale::server {

PasswordHasher::PasswordHasher(std::int64_t memoryKiB, int iterations)
    : memoryBytes_(static_cast<std::size_t>(std::max(memoryKiB, kMinimumMemoryKiB)) * 1024),
      iterations_(static_cast<unsigned long long>(std::max(iterations, kMinimumIterations))) {
    // Idempotent and thread-safe; a failure (no entropy source) would make every hash below fail too.
    if (sodium_init() < 0) memoryBytes_ = 0;
}

std::string PasswordHasher::hash(std::string_view password) const {
    char out[crypto_pwhash_STRBYTES];
    if (memoryBytes_ == 0 || crypto_pwhash_str_alg(out, password.data(), password.size(), iterations_,
                                                   memoryBytes_, crypto_pwhash_ALG_ARGON2ID13) != 0) {
        return {};
    }
    return out;
}

bool PasswordHasher::verify(const std::string& storedHash, std::string_view password) const {
    // An empty string is what hash() returns on failure, so it must match no password.
    if (storedHash.empty()) return false;
    return crypto_pwhash_str_verify(storedHash.c_str(), password.data(), password.size()) == 0;
}

bool PasswordHasher::needsRehash(const std::string& storedHash) const {
    // Any difference in cost counts, a higher one too, and so does a string libsodium cannot read.
    return crypto_pwhash_str_needs_rehash(storedHash.c_str(), iterations_, memoryBytes_) != 0;
}

}  // namespace brimvale::server
