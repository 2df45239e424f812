/*
 * Builds a TLS context that verifies its peers, ties each connection to the host it dials and
 * turns a failed handshake into text. The context checks that a certificate chains to a CA; the
 * name check is separate, because a certificate issued for some other host would pass the chain
 * check alone. A caller therefore needs both steps: a context first, then expectServerName on each
 * SSL made from it, before that SSL's handshake.
 */
#include "platform/net/client_tls.h"

#include <openssl/err.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

namespace brimvale::platform {

namespace {

bool isIpAddress(const std::string& host) {
    // OpenSSL parses both IPv4 and IPv6 text here and hands over an object that the caller must
    // free.
    ASN1_OCTET_STRING* ip = a2i_IPADDRESS(host.c_str());
    if (!ip) return false;
    ASN1_OCTET_STRING_free(ip);
    return true;
}

}  // namespace

std::shared_ptr<boost::asio::ssl::context> makeClientTlsContext(const ClientTlsOptions& options,
                                                                std::string& error) {
    auto context = std::make_shared<boost::asio::ssl::context>(boost::asio::ssl::context::tls_client);
    SSL_CTX* native = context->native_handle();
    SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION);
    // A TLS client's default mode carries on after a failed check; SSL_VERIFY_PEER makes the
    // handshake itself fail.
    SSL_CTX_set_verify(native, SSL_VERIFY_PEER, nullptr);
    // A given CA file replaces the system's store, it does not add to it.
    const int loaded = options.caFile.empty()
                           ? SSL_CTX_set_default_verify_paths(native)
                           : SSL_CTX_load_verify_locations(native, options.caFile.c_str(), nullptr);
    if (loaded != 1) {
        error = options.caFile.empty() ? "cannot load the system's CA certificates"
                                       : "cannot read the CA file " + options.caFile;
        // OpenSSL's error queue belongs to the thread, so entries left here could be taken for the
        // failure of a later TLS call.
        ERR_clear_error();
        return nullptr;
    }
    return context;
}

bool expectServerName(SSL* ssl, const std::string& host, std::string& error) {
    // The parameters stay owned by ssl and must not be freed here.
    X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
    bool ok = false;
    // An IP address is matched against the certificate's IP entries, and no SNI is sent because
    // SNI carries only DNS names.
    if (isIpAddress(host)) {
        ok = X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) == 1;
    } else {
        // A wildcard must fill a whole label: "*.example.com" can match, "f*.example.com" cannot.
        X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        ok = SSL_set1_host(ssl, host.c_str()) == 1 && SSL_set_tlsext_host_name(ssl, host.c_str()) == 1;
    }
    if (!ok) {
        error = "cannot check the server's certificate for \"" + host + "\"";
        ERR_clear_error();
    }
    return ok;
}

std::string describeHandshakeFailure(SSL* ssl, const boost::system::error_code& ec) {
    // The result is also X509_V_OK when the connection broke before a certificate was checked, so
    // those failures, like a null ssl, are described by ec.
    const long verify = ssl ? SSL_get_verify_result(ssl) : X509_V_OK;
    if (verify != X509_V_OK) {
        return "the server's certificate was refused: " + std::string(X509_verify_cert_error_string(verify));
    }
    return "TLS handshake failed: " + ec.message();
}

}  // namespace brimvale::platform
