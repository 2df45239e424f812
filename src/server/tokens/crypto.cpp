/*
 * Provides random bytes, SHA-256 and HMAC digests, hex and base64url text, and a comparison for
 * secrets. Strings serve as plain byte containers: the digest functions return raw bytes, not
 * text, and toHex or base64UrlEncode turns them into something printable. The only state kept
 * between calls is the fetched SHA-256 algorithm, shared by all threads, and one digest context
 * per thread.
 */
#include "server/tokens/crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace brimvale::server::crypto {

// Aborts the process on failure, because returning would hand the caller a string of zeros in
// place of random bytes.
std::string randomBytes(std::size_t count) {
    std::string out(count, '\0');
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1) {
        std::fputs("fatal: the secure random generator failed\n", stderr);
        std::abort();
    }
    return out;
}

namespace {
// OpenSSL 3's one-shot SHA256() looks the algorithm up by name on every call, which costs more than the
// hash of a short ticket; the backend hashes a ticket on every authenticated request. The algorithm is
// fetched once, and each thread keeps its own digest context.
const EVP_MD* sha256Algorithm() {
    // Initialising a function-local static is thread-safe and happens once. A failed fetch is
    // remembered too, and sha256 then takes its fallback on every call.
    static EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return md;
}

struct DigestContextDeleter {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
}  // namespace

std::string sha256(std::string_view data) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    // The context is reused by later calls on the same thread; each initialisation resets it, so
    // nothing from an earlier hash, even an unfinished one, carries over.
    thread_local std::unique_ptr<EVP_MD_CTX, DigestContextDeleter> ctx(EVP_MD_CTX_new());
    unsigned int length = 0;
    const EVP_MD* md = sha256Algorithm();
    if (!md || !ctx || EVP_DigestInit_ex2(ctx.get(), md, nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), data.data(), data.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), digest.data(), &length) != 1) {
        // Only on an OpenSSL without SHA-256 or out of memory; the slow path still gives the right hash.
        SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest.data());
    }
    return std::string(reinterpret_cast<const char*>(digest.data()), digest.size());
}

std::string hmacSha256(std::string_view key, std::string_view data) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(data.data()), data.size(), mac.data(), &length);
    return std::string(reinterpret_cast<const char*>(mac.data()), length);
}

std::string toHex(std::string_view bytes, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // The bytes are read as unsigned char because a negative char would index before the start of
    // `digits`.
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// The inverse of kAlphabet, so the two must change together. '=' gives -1 like any other foreign
// character, which makes the decoder refuse padded text.
int decodeChar(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}
}  // namespace

std::string base64UrlEncode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Three bytes become four 6-bit indexes: "Man" is 0x4D616E, which splits into 19, 22, 5 and 46
    // and gives "TWFu".
    for (; i + 3 <= bytes.size(); i += 3) {
        unsigned v =
            (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 | (unsigned char)bytes[i + 2];
        out.push_back(kAlphabet[(v >> 18) & 63]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out.push_back(kAlphabet[(v >> 6) & 63]);
        out.push_back(kAlphabet[v & 63]);
    }
    std::size_t rest = bytes.size() - i;
    // A tail of one byte gives two characters and a tail of two gives three, with the unused low
    // bits zero and no padding: 0xFF becomes "_w".
    if (rest == 1) {
        unsigned v = (unsigned char)bytes[i] << 16;
        out.push_back(kAlphabet[(v >> 18) & 63]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
    } else if (rest == 2) {
        unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8;
        out.push_back(kAlphabet[(v >> 18) & 63]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out.push_back(kAlphabet[(v >> 6) & 63]);
    }
    return out;
}

// Accepts only the form the encoder writes: "_w" decodes to 0xFF, while "_x" is refused because
// its last four bits are 0001. Empty text gives an empty string, not nullopt.
std::optional<std::string> base64UrlDecode(std::string_view text) {
    // One character beyond a multiple of four carries just six bits, too few for a byte.
    if (text.size() % 4 == 1) return std::nullopt;
    std::string out;
    out.reserve(text.size() * 3 / 4);
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        int v = decodeChar(c);
        if (v < 0) return std::nullopt;
        // Old bits simply shift out at the top of `buffer`; at most the low 12 are still needed.
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    // Leftover bits must be zero, so that every byte string has exactly one encoding.
    if (bits > 0 && (buffer & ((1u << bits) - 1)) != 0) return std::nullopt;
    return out;
}

// Different lengths return at once, so timing can reveal the length; for equal lengths it does not
// depend on where the bytes differ.
bool constantTimeEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace brimvale::server::crypto
