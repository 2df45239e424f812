// TLS for the game's network clients (backend HTTP, realtime and chat WebSocket): the context that
// verifies brimvale-server's certificate against the system's CA store or a given CA file, and the
// per-connection setup that also checks the certificate names the host dialled. Main thread only, like
// the clients. There is deliberately no way to skip the verification.
#pragma once

#include <openssl/ssl.h>

#include <boost/asio/ssl/context.hpp>
#include <boost/system/error_code.hpp>

#include <memory>
#include <string>

namespace brimvale::platform {

struct ClientTlsOptions {
    bool enabled = false;  // https:// and wss://
    std::string caFile;    // PEM file of the CAs to trust; empty: the system's CA store
};

// A TLS 1.2+ client context that refuses unverified peers; nullptr with `error` set when the CA file (or
// the system store) cannot be loaded.
std::shared_ptr<boost::asio::ssl::context> makeClientTlsContext(const ClientTlsOptions& options,
                                                                std::string& error);

// Before the handshake of one connection: the server name sent (SNI, for a DNS name) and the name or IP
// address the server's certificate must carry. False with `error` when OpenSSL refuses them.
bool expectServerName(SSL* ssl, const std::string& host, std::string& error);

// Why a handshake failed, in words a player's log can use: the certificate check's own reason when it was
// the certificate that was refused.
std::string describeHandshakeFailure(SSL* ssl, const boost::system::error_code& ec);

}  // namespace brimvale::platform
