#include "server/tokens/crypto.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace brimvale::server::crypto {
namespace {

TEST(Crypto, Sha256MatchesTheStandardTestVectorsOnEveryCallAndThread) {
    const std::pair<std::string, std::string> vectors[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    // The digest context is kept per thread between calls: no call may see what the one before it hashed.
    auto check = [&] {
        for (int round = 0; round < 3; ++round) {
            for (const auto& [text, hex] : vectors) EXPECT_EQ(toHex(sha256(text)), hex) << text;
        }
    };
    check();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) threads.emplace_back(check);
    for (auto& t : threads) t.join();
}

}  // namespace
}  // namespace brimvale::server::crypto
