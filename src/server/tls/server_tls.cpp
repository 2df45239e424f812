/*
 * Prepares the certificate files and the OpenSSL context for serving TLS.
 * loadOrCreateDevelopmentCertificate yields a pair of file paths, either found on disk or newly
 * made and written, and makeServerContext loads such a pair, whatever its origin. `host` matters
 * only when a pair is made. Failures come back as error text together with `ok` left false or a
 * null context.
 */
#include "server/tls/server_tls.h"

#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "server/tls/certificate_maker.h"

namespace brimvale::server::tls {

namespace {

// A file that cannot be opened gives an empty string, which the fingerprint check below then
// reports as an unreadable certificate.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Written under a temporary name with the given mode, then renamed, so that a crash never leaves half
// a key and the key is never readable by others, not even for a moment.
bool writeFile(const std::filesystem::path& path, const std::string& text, mode_t mode) {
    // The temporary file lies in the same directory as the target, because rename replaces a file
    // atomically only within one file system.
    const auto temporary = path.string() + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) return false;
    // The mode given to open is cut by the umask and ignored when a leftover temporary file
    // exists, so it is set again before any byte is written.
    bool ok = ::fchmod(fd, mode) == 0;
    std::size_t written = 0;
    // write may take only part of the data, so the loop continues from the first byte not yet
    // written.
    while (ok && written < text.size()) {
        const auto n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0) ok = false;
        if (n > 0) written += static_cast<std::size_t>(n);
    }
    // Data is flushed before the rename, so the final name does not appear ahead of its contents.
    // `ok` stands last in both lines so that the descriptor is closed even after a failed write.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

// Reports the oldest queued error and drops the others, so that they do not show up in the message
// of a later failure.
std::string openSslError() {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return "unknown error";
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

}  // namespace

DevelopmentCertificate loadOrCreateDevelopmentCertificate(const std::filesystem::path& dataDir,
                                                          const std::string& host) {
    DevelopmentCertificate result;
    const auto dir = dataDir / "tls";
    result.certificateFile = dir / "dev-cert.pem";
    result.keyFile = dir / "dev-key.pem";
    std::error_code ec;
    // Both files must exist; if either is missing, a new pair is made and replaces whichever one
    // is left.
    if (std::filesystem::exists(result.certificateFile, ec) && std::filesystem::exists(result.keyFile, ec)) {
        result.fingerprint = sha256Fingerprint(readFile(result.certificateFile));
        if (result.fingerprint.empty()) {
            result.error = "the development certificate " + result.certificateFile.string() +
                           " cannot be read; remove it to make a new one";
            return result;
        }
        result.ok = true;
        return result;
    }
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        result.error = "cannot create " + dir.string() + ": " + ec.message();
        return result;
    }
    CertificateRequest request;
    request.commonName = "brimvale-server development certificate";
    request.hosts = {"localhost", "127.0.0.1"};
    if (!host.empty() && host != "localhost" && host != "127.0.0.1" && host != "0.0.0.0" && host != "::") {
        request.hosts.push_back(host);
    }
    std::string error;
    auto pair = makeCertificate(request, error);
    if (!pair) {
        result.error = error;
        return result;
    }
    // The key first: a certificate file without its key is never taken for a complete pair.
    if (!writeFile(result.keyFile, pair->key, 0600) ||
        !writeFile(result.certificateFile, pair->certificate, 0644)) {
        result.error = "cannot write the development certificate into " + dir.string();
        return result;
    }
    result.fingerprint = sha256Fingerprint(pair->certificate);
    result.created = true;
    result.ok = true;
    return result;
}

std::shared_ptr<boost::asio::ssl::context> makeServerContext(const std::filesystem::path& certificateFile,
                                                             const std::filesystem::path& keyFile,
                                                             std::string& error) {
    auto context = std::make_shared<boost::asio::ssl::context>(boost::asio::ssl::context::tls_server);
    SSL_CTX* native = context->native_handle();
    SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION);
    SSL_CTX_set_options(native, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION);
    if (SSL_CTX_use_certificate_chain_file(native, certificateFile.c_str()) != 1) {
        error = "cannot read the TLS certificate " + certificateFile.string() + ": " + openSslError();
        return nullptr;
    }
    if (SSL_CTX_use_PrivateKey_file(native, keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
        error = "cannot read the TLS private key " + keyFile.string() + ": " + openSslError();
        return nullptr;
    }
    // Compares the private key with the certificate's public key, so both must have been loaded
    // before this call.
    if (SSL_CTX_check_private_key(native) != 1) {
        error = "the TLS private key " + keyFile.string() + " does not belong to the certificate " +
                certificateFile.string();
        // This message does not use OpenSSL's error text, so the queue is emptied here instead of
        // in openSslError.
        ERR_clear_error();
        return nullptr;
    }
    return context;
}

}  // namespace brimvale::server::tls
