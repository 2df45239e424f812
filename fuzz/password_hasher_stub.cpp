// A stand-in for the Argon2id password hasher, linked only into the backend fuzz target: a real hash
// takes tens of milliseconds, so the fuzzer would spend its time hashing instead of parsing and
// validating requests. Defines every member of PasswordHasher, so the real one is not linked.
#include "server/backend/password_hasher.h"

namespace brimvale::server {

PasswordHasher::PasswordHasher(std::int64_t memoryKiB, int iterations)
    : memoryBytes_(static_cast<std::size_t>(memoryKiB)),
      iterations_(static_cast<unsigned long long>(iterations)) {}

std::string PasswordHasher::hash(std::string_view password) const {
    return "stub$" + std::string(password);
}

bool PasswordHasher::verify(const std::string& storedHash, std::string_view password) const {
    return storedHash.size() == password.size() + 5 && storedHash.rfind("stub$", 0) == 0 &&
           storedHash.compare(5, std::string::npos, password) == 0;
}

bool PasswordHasher::needsRehash(const std::string& storedHash) const {
    return storedHash.rfind("stub$", 0) != 0;
}

}  // namespace brimvale::server
