// The TLS side of brimvale-server's one port: the OpenSSL context built from the configured certificate
// chain and private key, or from the development certificate that is made in the data directory on
// first run and reused after. Called once by main() before the listener starts; the context is then
// shared read-only by every listener thread.
#pragma once

#include <boost/asio/ssl/context.hpp>

#include <filesystem>
#include <memory>
#include <string>

namespace brimvale::server::tls {

struct DevelopmentCertificate {
    bool ok = false;
    std::filesystem::path certificateFile;
    std::filesystem::path keyFile;
    std::string fingerprint;  // SHA-256, colon-separated hex
    bool created = false;     // false: an earlier run's certificate was reused
    std::string error;
};

// Reuses "tls/dev-cert.pem" and "tls/dev-key.pem" in `dataDir` when both are there, otherwise makes a
// self-signed certificate for `host`, "localhost" and "127.0.0.1" (the key file readable by the owner
// only).
DevelopmentCertificate loadOrCreateDevelopmentCertificate(const std::filesystem::path& dataDir,
                                                          const std::string& host);

// A TLS 1.2+ server context with the chain and key of these files; nullptr with `error` set when they
// cannot be read or do not belong together.
std::shared_ptr<boost::asio::ssl::context> makeServerContext(const std::filesystem::path& certificateFile,
                                                             const std::filesystem::path& keyFile,
                                                             std::string& error);

}  // namespace brimvale::server::tls
