/*
 * Returns the configured secret unchanged, or else the one kept in the data directory, making it
 * on first use. A new secret is written to a temporary file, synced and then renamed, so the final
 * name appears only once the content is complete. Failures come back as ok = false with a message.
 */
#include "server/tokens/token_secret.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "server/tokens/crypto.h"

namespace brimvale::server {

namespace {
bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // write may take only part of the text, so the loop resumes behind the bytes already
        // accepted.
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}
}  // namespace

TokenSecretResult loadOrCreateTokenSecret(const std::string& configured,
                                          const std::filesystem::path& dataDir) {
    if (!configured.empty()) return {true, configured, {}};
    std::filesystem::path file = dataDir / "token-secret";
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        std::string secret = text.str();
        while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r')) secret.pop_back();
        if (!in || secret.size() < 32)
            return {false, {}, "token secret file is unreadable or too short: " + file.string()};
        return {true, secret, {}};
    }
    // Thirty-two bytes become 64 hex characters, well over the 32 demanded when the file is read
    // back.
    std::string secret = crypto::toHex(crypto::randomBytes(32));
    std::filesystem::path temp = file;
    temp += ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return {false, {}, "cannot create token secret file: " + temp.string()};
    // The sync comes before the rename, so the final name does not point to data still unsynced.
    bool written = writeAll(fd, secret + "\n") && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temp.c_str(), file.c_str()) != 0) {
        ::unlink(temp.c_str());
        return {false, {}, "cannot write token secret file: " + file.string()};
    }
    return {true, secret, {}};
}

}  // namespace brimvale::server
