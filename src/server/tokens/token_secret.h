// Where the realtime-token signing secret comes from: the configured value when there is one,
// otherwise a random secret made at first start and kept in the data directory (mode 0600).
// Called once at server start-up, before any listener runs. The secret is never logged.
#pragma once

#include <filesystem>
#include <string>

namespace brimvale::server {

struct TokenSecretResult {
    bool ok = false;
    std::string secret;
    std::string error;  // why it failed (names the file, never the secret)
};

// `configured` wins when non-empty. Otherwise reads `dataDir`/token-secret, creating it with 32 random bytes
// (hex text) on first use; the file is created with mode 0600 and written atomically.
TokenSecretResult loadOrCreateTokenSecret(const std::string& configured,
                                          const std::filesystem::path& dataDir);

}  // namespace brimvale::server
