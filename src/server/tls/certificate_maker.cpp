/*
 * Builds a certificate in memory around a new key, signs it and returns both as PEM text.
 * makeCertificate first settles who signs: the request's issuer pair, or the new key itself. The
 * fields are then filled through a chain of `ok = ok && ...` steps, so the first failure skips the
 * later ones and a single check reports it. Signing ends the chain because the signature covers
 * everything set before it. OpenSSL objects sit in Owned pointers, which free them on each early
 * return.
 */
#include "server/tls/certificate_maker.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace brimvale::server::tls {

namespace {

// One deleter for several OpenSSL types: overload resolution picks the matching free function, so
// a new type held in Owned needs its own overload here.
struct Free {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(X509* p) const { X509_free(p); }
    void operator()(BIO* p) const { BIO_free(p); }
    void operator()(X509_EXTENSION* p) const { X509_EXTENSION_free(p); }
};
template <typename T>
using Owned = std::unique_ptr<T, Free>;

// The pointer leads into the BIO's own buffer, which has no terminating zero, so the text is
// copied by length while the BIO is still alive.
std::string bioText(BIO* bio) {
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return size > 0 ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

// The BIO reads straight from `text` without copying it, so the string must outlive the BIO.
Owned<BIO> readBio(const std::string& text) {
    return Owned<BIO>(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
}

bool isIpAddress(const std::string& host) {
    ASN1_OCTET_STRING* ip = a2i_IPADDRESS(host.c_str());
    if (!ip) return false;
    ASN1_OCTET_STRING_free(ip);
    return true;
}

// The context tells OpenSSL which certificates the value refers to: "hash" is computed from the
// subject's public key, so that key must be set before. X509_add_ext stores a copy, which is why
// `ext` is still freed here.
bool addExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    Owned<X509_EXTENSION> ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str()));
    return ext && X509_add_ext(cert, ext.get(), -1) == 1;
}

}  // namespace

std::optional<PemPair> makeCertificate(const CertificateRequest& request, std::string& error) {
    Owned<EVP_PKEY> key(EVP_EC_gen("P-256"));
    Owned<X509> cert(X509_new());
    if (!key || !cert) {
        error = "OpenSSL cannot make a key";
        return std::nullopt;
    }
    Owned<X509> issuerCert;
    Owned<EVP_PKEY> issuerKey;
    if (request.issuer) {
        auto certBio = readBio(request.issuer->certificate);
        auto keyBio = readBio(request.issuer->key);
        issuerCert.reset(PEM_read_bio_X509(certBio.get(), nullptr, nullptr, nullptr));
        issuerKey.reset(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr));
        if (!issuerCert || !issuerKey) {
            error = "the issuer's certificate or key cannot be read";
            return std::nullopt;
        }
    }
    // For a self-signed certificate the issuer is the certificate under construction, so its
    // subject name must be in place before it is copied as the issuer name.
    X509* issuer = issuerCert ? issuerCert.get() : cert.get();
    EVP_PKEY* signer = issuerKey ? issuerKey.get() : key.get();

    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    serial[0] &= 0x7f;  // a positive serial number
    BIGNUM* serialNumber = BN_bin2bn(serial, sizeof serial, nullptr);
    bool ok = serialNumber && BN_to_ASN1_INTEGER(serialNumber, X509_get_serialNumber(cert.get())) != nullptr;
    BN_free(serialNumber);

    // The version field counts from zero: 2 means X.509 v3, the version that allows extensions.
    ok = ok && X509_set_version(cert.get(), 2) == 1;
    // Validity starts an hour in the past, so a peer whose clock runs slightly behind still
    // accepts a new certificate.
    ok = ok && X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600) != nullptr;
    ok = ok && X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400L * request.validDays) != nullptr;
    ok = ok && X509_set_pubkey(cert.get(), key.get()) == 1;
    X509_NAME* name = X509_get_subject_name(cert.get());
    ok = ok && X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                          reinterpret_cast<const unsigned char*>(request.commonName.c_str()),
                                          -1, -1, 0) == 1;
    ok = ok && X509_set_issuer_name(cert.get(), X509_get_subject_name(issuer)) == 1;
    ok = ok && addExtension(cert.get(), issuer, NID_basic_constraints,
                            request.isCa ? "critical,CA:TRUE" : "critical,CA:FALSE");
    ok = ok && addExtension(cert.get(), issuer, NID_key_usage,
                            request.isCa ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature");
    ok = ok && addExtension(cert.get(), issuer, NID_subject_key_identifier, "hash");
    if (!request.isCa) ok = ok && addExtension(cert.get(), issuer, NID_ext_key_usage, "serverAuth");
    if (!request.hosts.empty()) {
        std::string names;
        for (const auto& host : request.hosts) {
            if (!names.empty()) names += ',';
            names += (isIpAddress(host) ? "IP:" : "DNS:") + host;
        }
        ok = ok && addExtension(cert.get(), issuer, NID_subject_alt_name, names);
    }
    // X509_sign returns the signature's size, not 1, on success, hence the comparison with zero.
    ok = ok && X509_sign(cert.get(), signer, EVP_sha256()) > 0;
    if (!ok) {
        error = "OpenSSL cannot make the certificate for " + request.commonName;
        return std::nullopt;
    }

    Owned<BIO> certOut(BIO_new(BIO_s_mem()));
    Owned<BIO> keyOut(BIO_new(BIO_s_mem()));
    if (!certOut || !keyOut || PEM_write_bio_X509(certOut.get(), cert.get()) != 1 ||
        PEM_write_bio_PrivateKey(keyOut.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
        error = "OpenSSL cannot write the certificate";
        return std::nullopt;
    }
    return PemPair{bioText(certOut.get()), bioText(keyOut.get())};
}

std::string sha256Fingerprint(const std::string& certificatePem) {
    auto bio = readBio(certificatePem);
    Owned<X509> cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    if (!cert) return {};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (X509_digest(cert.get(), EVP_sha256(), digest, &length) != 1) return {};
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The high half of each byte comes first: bytes 0x0A and 0xFF give "0A:FF".
    for (unsigned int i = 0; i < length; ++i) {
        if (i) out += ':';
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

}  // namespace brimvale::server::tls
