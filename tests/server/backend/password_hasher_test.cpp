/*
 * Makes a hash at the lowest permitted cost and checks it with the right password, a wrong one and
 * an empty hash. Cost settings are stored in the hash text, which lets a hasher with 3 iterations
 * see that one made with 2 needs redoing.
 */
#include "server/backend/password_hasher.h"

#include <gtest/gtest.h>

namespace brimvale::server {
namespace {

TEST(PasswordHasher, VerifiesOnlyTheRightPasswordAndAsksForARehashWhenTheCostRises) {
    PasswordHasher minimum(PasswordHasher::kMinimumMemoryKiB, 2);
    PasswordHasher stronger(PasswordHasher::kMinimumMemoryKiB, 3);
    std::string hash = minimum.hash("secret1");
    ASSERT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;
    EXPECT_NE(hash.find("m=19456,t=2"), std::string::npos) << hash;
    EXPECT_TRUE(minimum.verify(hash, "secret1"));
    EXPECT_FALSE(minimum.verify(hash, "secret2"));
    EXPECT_FALSE(minimum.verify("", "secret1"));
    EXPECT_FALSE(minimum.needsRehash(hash));
    EXPECT_TRUE(stronger.needsRehash(hash));
    EXPECT_TRUE(PasswordHasher(1024, 1).verify(hash, "secret1"))
        << "a lower setting is raised to the minimum";
    // The 1024 KiB and 1 iteration become 19456 and 2, just what the hash holds, so no rehash is
    // due.
    EXPECT_FALSE(PasswordHasher(1024, 1).needsRehash(hash));
}

}  // namespace
}  // namespace brimvale::server
