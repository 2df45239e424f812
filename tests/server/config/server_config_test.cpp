/*
 * Writes small TOML files and checks what loadServerConfig makes of them. It takes a path, whether
 * the file must exist, and a map of environment variables, whose values win over the file, which
 * in turn wins over the defaults. Mistakes come back as ok being false with a text in error, so
 * the tests assert ok before they trust a field. The ServerConfigDefaults tests compare the
 * built-in defaults with the settings files in the source tree.
 */
#include "server/config/server_config.h"

#include <gtest/gtest.h>

#include <fstream>

#include "server/tokens/crypto.h"

namespace brimvale::server {
namespace {

// Gives each test a directory of its own with a random name, removed afterwards, so tests running
// at the same time do not overwrite each other's file.
class ServerConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("brimvale-config-" + crypto::toHex(crypto::randomBytes(6)));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Each call overwrites the same file, so a returned path stands for the latest text only. The
    // stream is a temporary and closes at the end of its statement, which puts the text on disk
    // before the loader opens it.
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
    // The port is set in both places and 9002 has to win; threads is only in the file and the
    // token secret only in the environment.
    auto r = loadServerConfig(file, true,
                              {{"BRIMVALE_SERVER_PORT", "9002"}, {"BRIMVALE_TOKENS_SECRET", "s3cret"}});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.config.port, 9002);
    EXPECT_EQ(r.config.threads, 3);
    EXPECT_TRUE(r.config.usesPostgres());
    EXPECT_EQ(r.config.tokenSecret, "s3cret");
    // The file gives the showings as text with dashes, and the loader turns it into a list.
    EXPECT_EQ(r.config.adsShowings, (std::vector<int>{2, 5, 9}));
    EXPECT_EQ(r.config.dataDir, dir_ / "brimvale-data") << "the data directory sits beside the file";
    // Set in neither place, so this is the built-in default.
    EXPECT_EQ(r.config.host, "127.0.0.1");
}

TEST_F(ServerConfigTest, MistakesAreReportedNotIgnored) {
    // A misspelt key is an error, so a typing slip cannot leave the default quietly in force. The
    // next lines try a wrong type, a port above 65535 and broken syntax.
    EXPECT_FALSE(loadServerConfig(write("[server]\nprot = 1\n"), true, {}).ok);
    EXPECT_FALSE(loadServerConfig(write("[server]\nport = \"x\"\n"), true, {}).ok);
    EXPECT_FALSE(loadServerConfig(write("[server]\nport = 70000\n"), true, {}).ok);
    EXPECT_FALSE(loadServerConfig(write("[server\n"), true, {}).ok);
    // A float where a whole number belongs, even one beyond the integer range.
    EXPECT_FALSE(loadServerConfig(write("[server]\nport = 1e300\n"), true, {}).ok);
    // The value is whole, but TOML makes 2.0 a float, and the type decides.
    EXPECT_FALSE(loadServerConfig(write("[server]\nthreads = 2.0\n"), true, {}).ok);
    // The first element is fine, so the elements have to be checked one by one.
    EXPECT_FALSE(loadServerConfig(write("[ads]\nshowings = [2, -1e300]\n"), true, {}).ok);
    // Environment values arrive as text and must pass the same checks as the file.
    EXPECT_FALSE(loadServerConfig(write(""), true, {{"BRIMVALE_SERVER_PORT", "eighty"}}).ok);
    // The second argument makes the difference here: the same missing file is an error when
    // required and no matter when optional.
    EXPECT_FALSE(loadServerConfig(dir_ / "missing.toml", true, {}).ok);
    EXPECT_TRUE(loadServerConfig(dir_ / "missing.toml", false, {}).ok) << "no file at all runs on defaults";
}

TEST_F(ServerConfigTest, TheRewardedVideoLengthIsReadAndOutOfRangeLengthsAreRefused) {
    auto defaults = loadServerConfig(write(""), true, {});
    ASSERT_TRUE(defaults.ok) << defaults.error;
    EXPECT_EQ(defaults.config.adsVideoSeconds, 5);
    auto set = loadServerConfig(write("[ads]\nvideo_seconds = 1\n"), true, {});
    ASSERT_TRUE(set.ok) << set.error;
    EXPECT_EQ(set.config.adsVideoSeconds, 1);
    // The test above accepts 1, so 0 lies just below the range; 301 lies above it. The error must
    // name the key, so that an operator can find the setting.
    for (const char* bad : {"0", "-3", "301"}) {
        SCOPED_TRACE(bad);
        auto r = loadServerConfig(write(std::string("[ads]\nvideo_seconds = ") + bad + "\n"), true, {});
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find("video_seconds"), std::string::npos) << r.error;
    }
}

TEST_F(ServerConfigTest, TlsIsOffUnlessConfiguredAndItsFilesResolveBesideTheSettingsFile) {
    auto defaults = loadServerConfig(write(""), true, {});
    ASSERT_TRUE(defaults.ok) << defaults.error;
    EXPECT_FALSE(defaults.config.tlsEnabled) << "plain HTTP for local development";
    EXPECT_TRUE(defaults.config.tlsCertificateFile.empty());

    auto fromFile = loadServerConfig(write(R"(
[tls]
enabled = true
certificate_file = "certs/chain.pem"
key_file = "/keys/server-key.pem"
)"),
                                     true, {});
    ASSERT_TRUE(fromFile.ok) << fromFile.error;
    EXPECT_TRUE(fromFile.config.tlsEnabled);
    // The relative certificate path is joined to the directory of the settings file, while the
    // absolute key path is left alone.
    EXPECT_EQ(fromFile.config.tlsCertificateFile, dir_ / "certs/chain.pem");
    EXPECT_EQ(fromFile.config.tlsKeyFile, std::filesystem::path("/keys/server-key.pem"));

    // The variable turns off what the file turned on. The two paths are still taken over, although
    // TLS is off.
    auto fromEnv = loadServerConfig(write("[tls]\nenabled = true\n"), true,
                                    {{"BRIMVALE_TLS_ENABLED", "false"},
                                     {"BRIMVALE_TLS_CERTIFICATE_FILE", "/etc/brimvale/cert.pem"},
                                     {"BRIMVALE_TLS_KEY_FILE", "/etc/brimvale/key.pem"}});
    ASSERT_TRUE(fromEnv.ok) << fromEnv.error;
    EXPECT_FALSE(fromEnv.config.tlsEnabled);
    EXPECT_EQ(fromEnv.config.tlsCertificateFile, std::filesystem::path("/etc/brimvale/cert.pem"));
    EXPECT_EQ(fromEnv.config.tlsKeyFile, std::filesystem::path("/etc/brimvale/key.pem"));
}

TEST_F(ServerConfigTest, ACertificateWithoutItsKeyOrAKeyWithoutItsCertificateIsRefused) {
    // Two texts turn TLS on with only half of the pair, and the third gives a string where a
    // boolean belongs.
    for (const char* text : {"[tls]\nenabled = true\ncertificate_file = \"c.pem\"\n",
                             "[tls]\nenabled = true\nkey_file = \"k.pem\"\n", "[tls]\nenabled = \"yes\"\n"}) {
        auto r = loadServerConfig(write(text), true, {});
        EXPECT_FALSE(r.ok) << text;
        EXPECT_NE(r.error.find("tls"), std::string::npos) << r.error;
    }
}

TEST_F(ServerConfigTest, EveryWebSocketLimitComesFromTheFileOrItsEnvironmentVariable) {
    // The same file is loaded twice. The environment values further down all differ from these, so
    // a variable that was ignored would show as the file's value.
    auto file = write(R"(
[realtime]
heartbeat_timeout_ms = 2500
max_message_bytes = 8192
rate_per_second = 50.5
rate_burst = 75
max_queued_frames = 300
max_queued_bytes = 1048576
delay_acks = false
)");
    auto fromFile = loadServerConfig(file, true, {});
    ASSERT_TRUE(fromFile.ok) << fromFile.error;
    const WsLimits f = fromFile.config.wsLimits();
    EXPECT_EQ(f.heartbeatTimeout, std::chrono::milliseconds(2500));
    EXPECT_EQ(f.maxMessageBytes, 8192u);
    // 50.5 has an exact binary form, so comparing for equality is sound. The burst of 75 shows
    // that a whole number is accepted for a floating-point setting, though not the other way
    // round.
    EXPECT_EQ(f.ratePerSecond, 50.5);
    EXPECT_EQ(f.rateBurst, 75.0);
    EXPECT_EQ(f.maxQueuedFrames, 300u);
    EXPECT_EQ(f.maxQueuedBytes, 1048576u);
    EXPECT_FALSE(f.delayAcks);

    auto fromEnv = loadServerConfig(file, true,
                                    {{"BRIMVALE_REALTIME_HEARTBEAT_TIMEOUT_MS", "4000"},
                                     {"BRIMVALE_REALTIME_MAX_MESSAGE_BYTES", "16384"},
                                     {"BRIMVALE_REALTIME_RATE_PER_SECOND", "20"},
                                     {"BRIMVALE_REALTIME_RATE_BURST", "40"},
                                     {"BRIMVALE_REALTIME_MAX_QUEUED_FRAMES", "100"},
                                     {"BRIMVALE_REALTIME_MAX_QUEUED_BYTES", "65536"},
                                     {"BRIMVALE_REALTIME_DELAY_ACKS", "true"}});
    ASSERT_TRUE(fromEnv.ok) << fromEnv.error;
    const WsLimits e = fromEnv.config.wsLimits();
    EXPECT_EQ(e.heartbeatTimeout, std::chrono::milliseconds(4000));
    EXPECT_EQ(e.maxMessageBytes, 16384u);
    EXPECT_EQ(e.ratePerSecond, 20.0);
    EXPECT_EQ(e.rateBurst, 40.0);
    EXPECT_EQ(e.maxQueuedFrames, 100u);
    EXPECT_EQ(e.maxQueuedBytes, 65536u);
    EXPECT_TRUE(e.delayAcks);
}

TEST_F(ServerConfigTest, WebSocketLimitsThatMakeNoSenseAreRefused) {
    // Nothing is converted to fit: neither "no" nor 0 passes for a boolean. Limits of zero or less
    // are refused, and "Enforce" fails on its capital letter, since "enforce" is accepted in
    // VerificationModeComesFromTheFileOrTheEnvironment.
    for (const char* line : {"delay_acks = \"no\"", "delay_acks = 0", "max_queued_bytes = 0",
                             "max_queued_frames = -1", "heartbeat_timeout_ms = 0", "verify = \"on\"",
                             "verify = \"Enforce\"", "verify = 1", "verify_threads = 0"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(loadServerConfig(write(std::string("[realtime]\n") + line + "\n"), true, {}).ok);
    }
    // The same rules hold when the value comes from the environment.
    EXPECT_FALSE(loadServerConfig(write(""), true, {{"BRIMVALE_REALTIME_DELAY_ACKS", "maybe"}}).ok);
    EXPECT_FALSE(loadServerConfig(write(""), true, {{"BRIMVALE_REALTIME_MAX_QUEUED_BYTES", "-5"}}).ok);
}

TEST_F(ServerConfigTest, PasswordCostNeverGoesBelowTheMinimum) {
    // A cost that is too low is raised, not refused, so ok stays true. 19 * 1024 is 19456 KiB, the
    // figure that also appears in the hash checked by the PasswordHasher test.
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
TEST_F(ServerConfigTest, EconomyListsComeFromTheFileOrTheEnvironmentAndBadAmountsOrKeysAreRefused) {
    // Lists have two forms: an array in TOML and numbers with commas between them in an
    // environment variable. Each form is used for a different setting here.
    auto file = write(R"(
[economy]
table_fees = [10, 20]
ad_rewards_per_day = 2
)");
    auto r = loadServerConfig(file, true, {{"BRIMVALE_ECONOMY_CHAT_PRICES", "1,2,3"}});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.config.tableFees, (std::vector<int>{10, 20}));
    EXPECT_EQ(r.config.chatPrices, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(r.config.adRewardsPerDay, 2);
    EXPECT_TRUE(r.config.receiptPublicKey.empty()) << "no store key unless one is configured";

    // The last key decodes properly but has 31 bytes, one short of an Ed25519 public key.
    const std::map<std::string, std::string> bad[] = {
        {{"BRIMVALE_ECONOMY_STARTING_COINS", "-5"}},
        {{"BRIMVALE_PURCHASES_RECEIPT_PUBLIC_KEY", "not-a-key"}},
        {{"BRIMVALE_PURCHASES_RECEIPT_PUBLIC_KEY", crypto::base64UrlEncode(std::string(31, 'k'))}},
    };
    // The empty path with false means no settings file, so the variable alone decides. Each map
    // has one entry, which is why begin() names the culprit.
    for (const auto& env : bad) EXPECT_FALSE(loadServerConfig({}, false, env).ok) << env.begin()->second;
    // With 32 bytes the key is accepted, so the refusal of the 31-byte one is down to its length.
    EXPECT_TRUE(loadServerConfig({}, false,
                                 {{"BRIMVALE_PURCHASES_RECEIPT_PUBLIC_KEY",
                                   crypto::base64UrlEncode(std::string(32, 'k'))}})
                    .ok);
}

TEST(ServerConfigDefaults, RealtimeAndChatAppIdsMatchTheGamesOwnConfig) {
    // BRIMVALE_SOURCE_DIR is a macro, so it must be defined when this test is compiled. The game
    // and the server keep these ids separately, and a change to one has to be made in the other.
    auto game = toml::parse_file(std::string(BRIMVALE_SOURCE_DIR) + "/config/brimvale.toml");
    ServerConfig defaults;
    // value() gives an empty optional when the key is absent, and that never equals a string, so a
    // missing key fails too.
    EXPECT_EQ(game["services"]["photon_app_id"].value<std::string>(), defaults.realtimeAppId);
    EXPECT_EQ(game["services"]["photon_chat_id"].value<std::string>(), defaults.chatAppId);
    EXPECT_EQ(defaults.gameVersion, "1.0");
}

// The sample settings file shows the server's real defaults.
TEST(ServerConfigDefaults, TheShippedServerSettingsFileHoldsTheDefaults) {
    auto loaded =
        loadServerConfig(std::string(BRIMVALE_SOURCE_DIR) + "/config/brimvale-server.toml", true, {});
    ASSERT_TRUE(loaded.ok) << loaded.error;
    // Compared with a default-constructed WsLimits, so a default changed in the code must also be
    // changed in the sample file. The fields are listed by hand, and a new limit needs a line of
    // its own below.
    const WsLimits shipped = loaded.config.wsLimits();
    const WsLimits defaults;
    EXPECT_EQ(shipped.heartbeatTimeout, defaults.heartbeatTimeout);
    EXPECT_EQ(shipped.maxMessageBytes, defaults.maxMessageBytes);
    EXPECT_EQ(shipped.ratePerSecond, defaults.ratePerSecond);
    EXPECT_EQ(shipped.rateBurst, defaults.rateBurst);
    EXPECT_EQ(shipped.maxQueuedFrames, defaults.maxQueuedFrames);
    EXPECT_EQ(shipped.maxQueuedBytes, defaults.maxQueuedBytes);
    EXPECT_EQ(shipped.delayAcks, defaults.delayAcks);
    EXPECT_EQ(loaded.config.realtimeVerify, ServerConfig{}.realtimeVerify);
    EXPECT_EQ(loaded.config.verifyThreads, ServerConfig{}.verifyThreads);
}

TEST_F(ServerConfigTest, VerificationModeComesFromTheFileOrTheEnvironment) {
    EXPECT_EQ(loadServerConfig(write("[realtime]\nverify = \"enforce\"\n"), true, {}).config.realtimeVerify,
              "enforce");
    EXPECT_EQ(
        loadServerConfig(write(""), true, {{"BRIMVALE_REALTIME_VERIFY", "observe"}}).config.realtimeVerify,
        "observe");
}

}  // namespace
}  // namespace brimvale::server
