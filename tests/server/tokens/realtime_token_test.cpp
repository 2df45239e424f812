/*
 * Checks the signed tokens that admit a player to the realtime service, together with the encoding
 * and the secret they rest on. A token is a base64url payload and a signature joined by a dot, and
 * verify() gives back its claims or nothing. Time is passed in by the caller, so expiry is tested
 * without waiting. The last test covers how the signing secret is kept on disk.
 */
#include "server/tokens/realtime_token.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>

#include "server/tokens/crypto.h"
#include "server/tokens/token_secret.h"

namespace brimvale::server {
namespace {

using namespace std::chrono_literals;
// A fixed instant lets expiry times be written out: 3600 seconds later is 1'800'003'600.
const auto kNow = std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));

TEST(RealtimeToken, IssuedTokenVerifiesWithItsClaims) {
    RealtimeToken tokens("a-secret-of-enough-length-for-tests-000");
    auto token = tokens.issue("A1B2C3D4E5F60718", "app-guid", 3600s, kNow);
    auto claims = tokens.verify(token, "app-guid", kNow + 10s);
    ASSERT_TRUE(claims);
    EXPECT_EQ(claims->playerId, "A1B2C3D4E5F60718");
    EXPECT_EQ(claims->appId, "app-guid");
    EXPECT_EQ(claims->expiry, 1'800'003'600);
}

TEST(RealtimeToken, RejectsExpiredOtherAppOtherSecretAndTampering) {
    RealtimeToken tokens("a-secret-of-enough-length-for-tests-000");
    auto token = tokens.issue("P1", "app", 60s, kNow);
    EXPECT_FALSE(tokens.verify(token, "app", kNow + 60s)) << "valid strictly before expiry";
    EXPECT_FALSE(tokens.verify(token, "other-app", kNow));
    EXPECT_FALSE(RealtimeToken("another-secret-of-enough-length-00000").verify(token, "app", kNow));

    // Swap in a payload naming another player but keep the signature.
    auto forgedBody = crypto::base64UrlEncode(R"({"pid":"P2","app":"app","exp":1900000000})");
    // The kept part starts at the dot. The new payload names the right app and expires long after
    // kNow, so only the signature can give it away.
    auto forged = forgedBody + token.substr(token.find('.'));
    EXPECT_FALSE(tokens.verify(forged, "app", kNow));

    for (std::string bad : {std::string(""), std::string("."), std::string("abc"), token + ".x", token + "A",
                            std::string("!!.!!")}) {
        EXPECT_FALSE(tokens.verify(bad, "app", kNow)) << bad;
    }
}

TEST(Base64Url, RoundTripsEveryLengthAndRefusesForeignCharacters) {
    std::string bytes;
    // Lengths 0 to 39 cover every remainder modulo 3, where the encoding ends differently.
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(crypto::base64UrlDecode(crypto::base64UrlEncode(bytes)), bytes);
        bytes.push_back(static_cast<char>(i * 37 + 200));
    }
    EXPECT_EQ(crypto::base64UrlEncode("\xfb\xff"), "-_8");
    EXPECT_FALSE(crypto::base64UrlDecode("ab+/"));
    EXPECT_FALSE(crypto::base64UrlDecode("abcd="));
    // One character carries 6 bits, too few for a byte.
    EXPECT_FALSE(crypto::base64UrlDecode("a"));
}

TEST(TokenSecret, CreatedOnceWithOwnerOnlyModeAndReusedAfterwards) {
    auto dir =
        std::filesystem::temp_directory_path() / ("brimvale-secret-" + crypto::toHex(crypto::randomBytes(6)));
    std::filesystem::create_directories(dir);
    auto first = loadOrCreateTokenSecret("", dir);
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_EQ(first.secret.size(), 64u);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "token-secret").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    auto second = loadOrCreateTokenSecret("", dir);
    EXPECT_EQ(second.secret, first.secret);
    // A configured secret wins over the stored file.
    EXPECT_EQ(loadOrCreateTokenSecret("configured", dir).secret, "configured");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace brimvale::server
