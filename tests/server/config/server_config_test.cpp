#include "server/config/server_config.h"

#include <gtest/gtest.h>

#include <fstream>

#include "server/tokens/crypto.h"

namespace brimvale::server {
namespace {

class ServerConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("brimvale-config-" + crypto::toHex(crypto::randomBytes(6)));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path write(const std::string& text) {
        auto file = dir_ / "brimvale-server.toml";
        std::ofstream(file) << text;
        return file;
    }
    std::filesystem::path dir_;
};

TEST_F(ServerConfigTest, FileThenEnvironmentOverrideTheDefaults) {
    auto file = write(R"(
[server]
port = 9001
threads = 3
[storage]
database_url = "postgresql://db.invalid/brimvale"
[ads]
store_id = "com.example.app"
showings = "2-5-9"
)");
    auto r = loadServerConfig(file, true,
                              {{"BRIMVALE_SERVER_PORT", "9002"}, {"BRIMVALE_TOKENS_SECRET", "s3cret"}});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.config.port, 9002);
    EXPECT_EQ(r.config.threads, 3);
    EXPECT_TRUE(r.config.usesPostgres());
    EXPECT_EQ(r.config.tokenSecret, "s3cret");
    EXPECT_EQ(r.config.adsShowings, (std::vector<int>{2, 5, 9}));
    EXPECT_EQ(r.config.dataDir, dir_ / "brimvale-data") << "the data directory sits beside the file";
    EXPECT_EQ(r.config.host, "127.0.0.1");
}

TEST_F(ServerConfigTest, MistakesAreReportedNotIgnored) {
    EXPECT_FALSE(loadServerConfig(write("[server]\nprot = 1\n"), true, {}).ok);
    EXPECT_FALSE(loadServerConfig(write("[server]\nport = \"x\"\n"), true, {}).ok);
    EXPECT_FALSE(loadServerConfig(write("[server]\nport = 70000\n"), true, {}).ok);
    EXPECT_FALSE(loadServerConfig(write("[server\n"), true, {}).ok);
    // A float where a whole number belongs, even one beyond the integer range.
    EXPECT_FALSE(loadServerConfig(write("[server]\nport = 1e300\n"), true, {}).ok);
    EXPECT_FALSE(loadServerConfig(write("[server]\nthreads = 2.0\n"), true, {}).ok);
    EXPECT_FALSE(loadServerConfig(write("[ads]\nshowings = [2, -1e300]\n"), true, {}).ok);
    EXPECT_FALSE(loadServerConfig(write(""), true, {{"BRIMVALE_SERVER_PORT", "eighty"}}).ok);
    EXPECT_FALSE(loadServerConfig(dir_ / "missing.toml", true, {}).ok);
    EXPECT_TRUE(loadServerConfig(dir_ / "missing.toml", false, {}).ok) << "no file at all runs on defaults";
}

TEST_F(ServerConfigTest, PasswordCostNeverGoesBelowTheMinimum) {
    auto r =
        loadServerConfig(write("[passwords]\nargon_memory_kib = 1024\nargon_iterations = 1\n"), true, {});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.config.argonMemoryKiB, 19 * 1024);
    EXPECT_EQ(r.config.argonIterations, 2);
}

}  // namespace
}  // namespace brimvale::server

#include <toml++/toml.h>

namespace brimvale::server {
namespace {

// brimvale-server with no settings must serve the game with its shipped settings.
TEST(ServerConfigDefaults, RealtimeAndChatAppIdsMatchTheGamesOwnConfig) {
    auto game = toml::parse_file(std::string(BRIMVALE_SOURCE_DIR) + "/config/brimvale.toml");
    ServerConfig defaults;
    EXPECT_EQ(game["services"]["photon_app_id"].value<std::string>(), defaults.realtimeAppId);
    EXPECT_EQ(game["services"]["photon_chat_id"].value<std::string>(), defaults.chatAppId);
    EXPECT_EQ(defaults.gameVersion, "1.0");
}

}  // namespace
}  // namespace brimvale::server
