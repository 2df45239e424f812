// Makes X.509 certificates and their private keys with OpenSSL's API, as PEM text: the server's
// development certificate and the test CAs and server certificates of the TLS tests. Any thread; no
// state. Keys are fresh EC P-256 keys, never a stored one.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace brimvale::server::tls {

struct PemPair {
    std::string certificate;
    std::string key;  // PKCS#8, unencrypted: the caller keeps it where only the server can read it
};

struct CertificateRequest {
    std::string commonName;
    std::vector<std::string> hosts;  // subjectAltName entries: IP addresses or DNS names
    bool isCa = false;
    int validDays = 825;
    // The issuer; nullopt makes the certificate self-signed.
    std::optional<PemPair> issuer;
};

// nullopt with `error` set when OpenSSL fails (or the issuer's PEM cannot be read).
std::optional<PemPair> makeCertificate(const CertificateRequest& request, std::string& error);

// SHA-256 of the first certificate's DER bytes as colon-separated upper-case hex; empty when unreadable.
std::string sha256Fingerprint(const std::string& certificatePem);

}  // namespace brimvale::server::tls
