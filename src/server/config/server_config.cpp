/*
 * Builds the server's configuration from a TOML file and environment variables on top of the
 * built-in defaults. A table of settings ties each section and key to a ServerConfig field and to
 * two functions that fill it, one from a TOML node and one from text. loadServerConfig() applies
 * the file first and the environment second, so the environment wins, then completes missing
 * values, resolves relative paths and checks ranges. The first problem ends the load with an error
 * text, and ok is set only at the very end. The helpers on ServerConfig rely on values that have
 * passed these checks.
 */
#include "server/config/server_config.h"

#include <toml++/toml.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <functional>
#include <thread>

#include "server/tokens/crypto.h"

// The POSIX array of "NAME=value" strings, ended by a null pointer. It has to be declared at
// global scope to refer to the C library's variable.
extern char** environ;

namespace brimvale::server {

namespace {

// One setting: its section and key, and how to apply a TOML node or an environment text to the config.
struct Setting {
    // Section and key name the setting in the file and also form its environment variable: "tls"
    // and "key_file" give BRIMVALE_TLS_KEY_FILE.
    std::string section;
    std::string key;
    // Returns false if the node has the wrong type or does not fit the field. The caller turns
    // that into an error naming the setting.
    std::function<bool(ServerConfig&, const toml::node&)> fromToml;
    // The same contract for the text of an environment variable.
    std::function<bool(ServerConfig&, const std::string&)> fromText;
};

// Accepts the text only if all of it is one decimal number: "12x", " 5", "+5" and the empty text
// are refused. On failure out keeps its old value.
template <typename Int>
bool parseInt(const std::string& text, Int& out) {
    long long v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size()) return false;
    // Checked before the cast, which would otherwise change the number silently. With a 32-bit
    // int, 3000000000 is refused here.
    if (v < static_cast<long long>(std::numeric_limits<Int>::min()) ||
        v > static_cast<long long>(std::numeric_limits<Int>::max())) {
        return false;
    }
    out = static_cast<Int>(v);
    return true;
}

// A whole number only from an integer node: asking toml++ for an integer of a float node converts the
// float, which is undefined for one beyond the integer range (such as 1e300).
std::optional<long long> integerOf(const toml::node& n) {
    return n.is_integer() ? n.value<long long>() : std::nullopt;
}

// Takes the TOML value through its decimal text, so that both sources share parseInt() and its
// range check for the field's type.
template <typename Int>
Setting intSetting(std::string section, std::string key, Int ServerConfig::*field) {
    return {section, key,
            [field](ServerConfig& c, const toml::node& n) {
                auto v = integerOf(n);
                if (!v) return false;
                return parseInt(std::to_string(*v), c.*field);
            },
            [field](ServerConfig& c, const std::string& t) { return parseInt(t, c.*field); }};
}

Setting stringSetting(std::string section, std::string key, std::string ServerConfig::*field) {
    return {section, key,
            [field](ServerConfig& c, const toml::node& n) {
                // Gives a value for string nodes only, so a number written without quotes is
                // refused.
                auto v = n.value<std::string>();
                if (!v) return false;
                c.*field = *v;
                return true;
            },
            [field](ServerConfig& c, const std::string& t) {
                c.*field = t;
                return true;
            }};
}

Setting doubleSetting(std::string section, std::string key, double ServerConfig::*field) {
    return {section, key,
            [field](ServerConfig& c, const toml::node& n) {
                // An integer node is converted as well, so 20 and 20.0 mean the same in the file.
                auto v = n.value<double>();
                if (!v) return false;
                c.*field = *v;
                return true;
            },
            [field](ServerConfig& c, const std::string& t) {
                char* end = nullptr;
                double v = std::strtod(t.c_str(), &end);
                // strtod stops at the first character it cannot use, so "1.5x" leaves end short of
                // the text's end. The empty text needs its own test, because there end already
                // equals the text's end.
                if (t.empty() || end != t.c_str() + t.size()) return false;
                c.*field = v;
                return true;
            }};
}

Setting boolSetting(std::string section, std::string key, bool ServerConfig::*field) {
    return {section, key,
            [field](ServerConfig& c, const toml::node& n) {
                // Strictly a TOML boolean: value<bool>() would also take the number 0 or 1.
                const auto* v = n.as_boolean();
                if (!v) return false;
                c.*field = v->get();
                return true;
            },
            [field](ServerConfig& c, const std::string& t) {
                // Only these two lower-case words count. "True", "1" and "yes" are errors rather
                // than a silent false.
                if (t != "true" && t != "false") return false;
                c.*field = t == "true";
                return true;
            }};
}

// Stores the path as written. Relative paths are resolved in loadServerConfig(), once the base
// directory is known.
Setting pathSetting(std::string section, std::string key, std::filesystem::path ServerConfig::*field) {
    return {section, key,
            [field](ServerConfig& c, const toml::node& n) {
                auto v = n.value<std::string>();
                if (!v) return false;
                c.*field = *v;
                return true;
            },
            [field](ServerConfig& c, const std::string& t) {
                c.*field = t;
                return true;
            }};
}

// Cuts the text at each "," or "-", so "10,20-30" gives 10, 20 and 30. As "-" separates, a
// negative number cannot be written this way: "-5" starts with an empty part and fails. The empty
// text is a valid, empty list. After a failure out may hold the numbers read so far.
bool parseIntList(const std::string& text, std::vector<int>& out) {
    out.clear();
    std::size_t start = 0;
    // The comparison includes start == size so that a trailing separator is noticed: for "1," the
    // second round reads an empty part, and parseInt() refuses it.
    while (start <= text.size() && !text.empty()) {
        auto end = text.find_first_of(",-", start);
        std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        int v = 0;
        if (!parseInt(part, v)) return false;
        out.push_back(v);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}

// A list of integers: a TOML array, or a text of numbers joined by "," or "-" (as environment variables
// give it).
Setting intListSetting(std::string section, std::string key, std::vector<int> ServerConfig::*field) {
    return {section, key,
            [field](ServerConfig& c, const toml::node& n) {
                // Tried before the array, so the file may also use the joined form, such as
                // "10-20-30".
                if (auto text = n.value<std::string>()) return parseIntList(*text, c.*field);
                const toml::array* arr = n.as_array();
                if (!arr) return false;
                (c.*field).clear();
                // The old list is cleared first, so the file replaces the defaults instead of
                // adding to them. One float, string or out-of-range item makes the whole setting
                // fail.
                for (const auto& item : *arr) {
                    auto v = integerOf(item);
                    if (!v) return false;
                    int value = 0;
                    if (!parseInt(std::to_string(*v), value)) return false;
                    (c.*field).push_back(value);
                }
                return true;
            },
            [field](ServerConfig& c, const std::string& t) { return parseIntList(t, c.*field); }};
}

// The complete list of settings. A key without a row here is an error in the file and is not
// looked up in the environment, so a new ServerConfig field needs a row to become configurable.
// Section and key must be unique together, because the file lookup stops at the first match.
std::vector<Setting> allSettings() {
    std::vector<Setting> s;
    s.push_back(stringSetting("server", "host", &ServerConfig::host));
    s.push_back(intSetting("server", "port", &ServerConfig::port));
    // Zero or a negative number is allowed here and means one thread per hardware thread.
    s.push_back(intSetting("server", "threads", &ServerConfig::threads));
    s.push_back(intSetting("server", "workers", &ServerConfig::workers));
    s.push_back(stringSetting("server", "log_level", &ServerConfig::logLevel));
    s.push_back(intSetting("server", "max_body_bytes", &ServerConfig::maxBodyBytes));
    s.push_back(stringSetting("server", "title_id", &ServerConfig::titleId));
    s.push_back(boolSetting("tls", "enabled", &ServerConfig::tlsEnabled));
    // The certificate and key files are only accepted as a pair, which is checked after both
    // sources have been read.
    s.push_back(pathSetting("tls", "certificate_file", &ServerConfig::tlsCertificateFile));
    s.push_back(pathSetting("tls", "key_file", &ServerConfig::tlsKeyFile));
    s.push_back(pathSetting("storage", "data_dir", &ServerConfig::dataDir));
    s.push_back(stringSetting("storage", "database_url", &ServerConfig::databaseUrl));
    s.push_back(intSetting("storage", "pool_size", &ServerConfig::poolSize));
    s.push_back(intSetting("sessions", "ttl_seconds", &ServerConfig::sessionTtlSeconds));
    s.push_back(intSetting("sessions", "recheck_seconds", &ServerConfig::sessionRecheckSeconds));
    s.push_back(intSetting("limits", "max_keys_per_update", &ServerConfig::maxKeysPerUpdate));
    s.push_back(intSetting("limits", "max_key_length", &ServerConfig::maxKeyLength));
    s.push_back(intSetting("limits", "max_value_bytes", &ServerConfig::maxValueBytes));
    s.push_back(intSetting("limits", "max_keys_per_player", &ServerConfig::maxKeysPerPlayer));
    s.push_back(
        intSetting("limits", "logins_per_minute_per_account", &ServerConfig::loginsPerMinutePerAccount));
    s.push_back(
        intSetting("limits", "logins_per_minute_per_address", &ServerConfig::loginsPerMinutePerAddress));
    s.push_back(
        intSetting("limits", "recovery_per_hour_per_account", &ServerConfig::recoveryPerHourPerAccount));
    s.push_back(
        intSetting("limits", "recovery_per_hour_per_address", &ServerConfig::recoveryPerHourPerAddress));
    s.push_back(intSetting("passwords", "argon_memory_kib", &ServerConfig::argonMemoryKiB));
    s.push_back(intSetting("passwords", "argon_iterations", &ServerConfig::argonIterations));
    s.push_back(stringSetting("tokens", "secret", &ServerConfig::tokenSecret));
    s.push_back(intSetting("tokens", "realtime_ttl_seconds", &ServerConfig::realtimeTokenTtlSeconds));
    s.push_back(stringSetting("social", "graph_base_url", &ServerConfig::socialGraphBaseUrl));
    s.push_back(stringSetting("social", "app_id", &ServerConfig::socialAppId));
    s.push_back(stringSetting("social", "app_secret", &ServerConfig::socialAppSecret));
    s.push_back(boolSetting("social", "emulator", &ServerConfig::socialEmulator));
    s.push_back(stringSetting("mail", "smtp_host", &ServerConfig::smtpHost));
    s.push_back(intSetting("mail", "smtp_port", &ServerConfig::smtpPort));
    s.push_back(stringSetting("mail", "from", &ServerConfig::mailFrom));
    s.push_back(stringSetting("mail", "reset_url_base", &ServerConfig::resetUrlBase));
    s.push_back(intSetting("mail", "reset_ttl_seconds", &ServerConfig::resetTtlSeconds));
    s.push_back(stringSetting("realtime", "app_id", &ServerConfig::realtimeAppId));
    s.push_back(stringSetting("realtime", "chat_app_id", &ServerConfig::chatAppId));
    s.push_back(stringSetting("realtime", "game_version", &ServerConfig::gameVersion));
    s.push_back(intSetting("realtime", "heartbeat_timeout_ms", &ServerConfig::heartbeatTimeoutMs));
    s.push_back(intSetting("realtime", "max_message_bytes", &ServerConfig::wsMaxMessageBytes));
    s.push_back(doubleSetting("realtime", "rate_per_second", &ServerConfig::wsRatePerSecond));
    s.push_back(doubleSetting("realtime", "rate_burst", &ServerConfig::wsRateBurst));
    s.push_back(intSetting("realtime", "max_queued_frames", &ServerConfig::wsMaxQueuedFrames));
    s.push_back(intSetting("realtime", "max_queued_bytes", &ServerConfig::wsMaxQueuedBytes));
    s.push_back(boolSetting("realtime", "delay_acks", &ServerConfig::wsDelayAcks));
    // Taken as free text here; loadServerConfig() then admits just three words.
    s.push_back(stringSetting("realtime", "verify", &ServerConfig::realtimeVerify));
    s.push_back(intSetting("realtime", "verify_threads", &ServerConfig::verifyThreads));
    s.push_back(
        intSetting("realtime", "photon_disconnect_timeout_ms", &ServerConfig::photonDisconnectTimeoutMs));
    s.push_back(stringSetting("ads", "store_id", &ServerConfig::adsStoreId));
    s.push_back(pathSetting("ads", "picture_dir", &ServerConfig::adsPictureDir));
    s.push_back(intListSetting("ads", "showings", &ServerConfig::adsShowings));
    s.push_back(intSetting("ads", "video_seconds", &ServerConfig::adsVideoSeconds));
    s.push_back(intSetting("economy", "starting_coins", &ServerConfig::startingCoins));
    s.push_back(intListSetting("economy", "table_fees", &ServerConfig::tableFees));
    s.push_back(intListSetting("economy", "cue_prices", &ServerConfig::cuePrices));
    s.push_back(intListSetting("economy", "chat_prices", &ServerConfig::chatPrices));
    s.push_back(intSetting("economy", "ad_reward", &ServerConfig::adReward));
    s.push_back(intSetting("economy", "ad_rewards_per_day", &ServerConfig::adRewardsPerDay));
    s.push_back(intSetting("economy", "invite_reward", &ServerConfig::inviteReward));
    s.push_back(intSetting("economy", "invite_rewards_per_day", &ServerConfig::inviteRewardsPerDay));
    s.push_back(intSetting("economy", "share_reward", &ServerConfig::shareReward));
    s.push_back(intSetting("economy", "share_rewards_per_day", &ServerConfig::shareRewardsPerDay));
    s.push_back(stringSetting("purchases", "receipt_public_key", &ServerConfig::receiptPublicKey));
    return s;
}

// Builds the environment names. The cast to unsigned char is needed because toupper is undefined
// for negative char values other than EOF.
std::string upper(std::string s) {
    for (auto& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

}  // namespace

// The prefix "sqlite:" is 7 characters long, so "sqlite:/var/game.db" gives "/var/game.db". The
// bare prefix, an empty URL or one of another kind gives the default file in dataDir. A path taken
// from the URL is returned as written, without being joined to the config file's directory.
std::filesystem::path ServerConfig::sqlitePath() const {
    if (databaseUrl.rfind("sqlite:", 0) == 0 && databaseUrl.size() > 7) return databaseUrl.substr(7);
    return dataDir / "brimvale.sqlite3";
}

// The casts to size_t depend on loadServerConfig() having refused zero and negative limits. A -1
// would turn into a huge number and in effect lift the limit.
WsLimits ServerConfig::wsLimits() const {
    WsLimits limits;
    limits.maxMessageBytes = static_cast<std::size_t>(wsMaxMessageBytes);
    limits.ratePerSecond = wsRatePerSecond;
    limits.rateBurst = wsRateBurst;
    limits.maxQueuedFrames = static_cast<std::size_t>(wsMaxQueuedFrames);
    limits.maxQueuedBytes = static_cast<std::size_t>(wsMaxQueuedBytes);
    limits.heartbeatTimeout = std::chrono::milliseconds(heartbeatTimeoutMs);
    limits.delayAcks = wsDelayAcks;
    return limits;
}

std::map<std::string, std::string> processEnvironment() {
    std::map<std::string, std::string> env;
    // The array pointer itself can be null, for instance after clearenv(), hence the test on e.
    for (char** e = environ; e && *e; ++e) {
        std::string entry(*e);
        auto eq = entry.find('=');
        // Splitting at the first "=" keeps later ones in the value, as in a URL with a query.
        // rfind with position 0 tests for the prefix without searching the rest of the entry.
        if (eq != std::string::npos && entry.rfind("BRIMVALE_", 0) == 0)
            env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    return env;
}

// An empty path means no file at all, and a missing file is an error only with mustExist. On an
// error the returned config may be half filled, so callers have to look at ok first. Environment
// names that match no setting are ignored, unlike unknown keys in the file.
ConfigResult loadServerConfig(const std::filesystem::path& path, bool mustExist,
                              const std::map<std::string, std::string>& env) {
    ConfigResult result;
    ServerConfig& config = result.config;
    auto settings = allSettings();
    // Relative paths count from the working directory when no file is read, and from the file's
    // own directory otherwise.
    std::filesystem::path baseDir = std::filesystem::current_path();

    std::error_code ec;
    // With the error code overload a failing lookup does not throw. It counts as a missing file
    // and goes to the mustExist branch.
    if (!path.empty() && std::filesystem::exists(path, ec)) {
        // Made absolute first, because a bare name such as "server.toml" has an empty parent path.
        baseDir = std::filesystem::absolute(path).parent_path();
        toml::table table;
        try {
            table = toml::parse_file(path.string());
        } catch (const toml::parse_error& e) {
            result.error = "cannot parse " + path.string() + ": " + std::string(e.description());
            return result;
        }
        for (const auto& [sectionName, sectionNode] : table) {
            // Every setting lives in a section, so a plain value at the top level, such as a port
            // above the first header, is refused.
            const toml::table* section = sectionNode.as_table();
            if (!section) {
                result.error =
                    "unknown top-level key in " + path.string() + ": " + std::string(sectionName.str());
                return result;
            }
            for (const auto& [keyName, node] : *section) {
                // The names are copied into the lambda: Clang before 16 cannot capture structured bindings.
                auto it =
                    std::find_if(settings.begin(), settings.end(),
                                 [sectionKey = sectionName.str(), key = keyName.str()](const Setting& s) {
                                     return s.section == sectionKey && s.key == key;
                                 });
                // Stops at unknown names so that a misspelt key does not leave its default quietly
                // in force.
                if (it == settings.end()) {
                    result.error = "unknown setting [" + std::string(sectionName.str()) + "] " +
                                   std::string(keyName.str());
                    return result;
                }
                if (!it->fromToml(config, node)) {
                    result.error = "bad value for [" + it->section + "] " + it->key;
                    return result;
                }
            }
        }
    } else if (!path.empty() && mustExist) {
        result.error = "config file not found: " + path.string();
        return result;
    }

    // Runs after the file so that BRIMVALE_SERVER_PORT overrides the port under [server]. A
    // variable that is set but empty still counts: it blanks a string or a list and is an error
    // for a number.
    for (const auto& s : settings) {
        auto it = env.find("BRIMVALE_" + upper(s.section) + "_" + upper(s.key));
        if (it == env.end()) continue;
        if (!s.fromText(config, it->second)) {
            result.error = "bad value in environment variable " + it->first;
            return result;
        }
    }

    // The order matters from here on: dataDir gets its default and becomes absolute before the
    // picture directory is derived from it. With /etc/game/server.toml, a data_dir of "data"
    // becomes /etc/game/data and the pictures go to /etc/game/data/ads.
    if (config.dataDir.empty()) config.dataDir = baseDir / "brimvale-data";
    if (config.dataDir.is_relative()) config.dataDir = baseDir / config.dataDir;
    if (config.adsPictureDir.empty()) config.adsPictureDir = config.dataDir / "ads";
    // Applies to a configured value; the default is already absolute. A relative picture directory
    // counts from baseDir, not from dataDir.
    if (config.adsPictureDir.is_relative()) config.adsPictureDir = baseDir / config.adsPictureDir;
    // The two emptiness tests differ exactly when one of the files is set without the other.
    if (config.tlsCertificateFile.empty() != config.tlsKeyFile.empty()) {
        result.error = "[tls] certificate_file and key_file go together: set both or neither";
        return result;
    }
    // An empty path also counts as relative, so without the first test an unset file would turn
    // into the base directory and look as if it were set. The key file below needs the same test.
    if (!config.tlsCertificateFile.empty() && config.tlsCertificateFile.is_relative())
        config.tlsCertificateFile = baseDir / config.tlsCertificateFile;
    if (!config.tlsKeyFile.empty() && config.tlsKeyFile.is_relative())
        config.tlsKeyFile = baseDir / config.tlsKeyFile;
    // hardware_concurrency() may return 0 when the number is not known, so at least one thread is
    // forced.
    if (config.threads <= 0)
        config.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // Counts too small to work with are raised without an error, as is the body limit further
    // down. Lifetimes and most other values out of range stop the load instead.
    if (config.workers <= 0) config.workers = 1;
    if (config.poolSize <= 0) config.poolSize = 1;
    if (config.sessionTtlSeconds <= 0 || config.realtimeTokenTtlSeconds <= 0 || config.resetTtlSeconds <= 0) {
        result.error = "time-to-live settings must be positive";
        return result;
    }
    if (config.maxBodyBytes < 1024) config.maxBodyBytes = 1024;
    // Zero is allowed here, unlike for the lifetimes above.
    if (config.sessionRecheckSeconds < 0) {
        result.error = "[sessions] recheck_seconds must be 0 or more";
        return result;
    }
    if (config.titleId.empty()) {
        result.error = "[server] title_id must not be empty";
        return result;
    }
    // wsLimits() converts several of these to unsigned types, so zero and negative numbers have to
    // be stopped here.
    if (config.realtimeAppId.empty() || config.chatAppId.empty() || config.heartbeatTimeoutMs <= 0 ||
        config.wsMaxMessageBytes <= 0 || config.wsRatePerSecond <= 0 || config.wsRateBurst <= 0 ||
        config.wsMaxQueuedFrames <= 0 || config.wsMaxQueuedBytes <= 0) {
        result.error = "[realtime] settings must be non-empty and positive";
        return result;
    }
    if (config.adsVideoSeconds < 1 || config.adsVideoSeconds > 300) {
        result.error = "[ads] video_seconds must be 1 to 300";
        return result;
    }
    // The words are compared exactly, so "Off" is refused. The thread count must be 1 to 64 even
    // when verify is "off".
    if ((config.realtimeVerify != "off" && config.realtimeVerify != "observe" &&
         config.realtimeVerify != "enforce") ||
        config.verifyThreads <= 0 || config.verifyThreads > 64) {
        result.error =
            "[realtime] verify must be \"off\", \"observe\" or \"enforce\", verify_threads 1 to 64";
        return result;
    }
    // Both ends are allowed: 0, and 600000 milliseconds, which is ten minutes.
    if (config.photonDisconnectTimeoutMs < 0 || config.photonDisconnectTimeoutMs > 600000) {
        result.error = "[realtime] photon_disconnect_timeout_ms must be from 0 to 600000";
        return result;
    }
    // The joined text form cannot carry a negative number, but a TOML array can, so the lists need
    // this test. An empty list passes.
    auto negative = [](const std::vector<int>& list) {
        return std::any_of(list.begin(), list.end(), [](int v) { return v < 0; });
    };
    if (config.startingCoins < 0 || config.adReward < 0 || config.inviteReward < 0 ||
        config.shareReward < 0 || negative(config.tableFees) || negative(config.cuePrices) ||
        negative(config.chatPrices)) {
        result.error = "[economy] amounts must be 0 or more";
        return result;
    }
    // The key is optional, and an empty one skips the check. Otherwise it must decode to exactly
    // 32 bytes, which is 43 base64url characters without padding, so a damaged key stops the load
    // here and not at its first use.
    if (!config.receiptPublicKey.empty()) {
        auto key = crypto::base64UrlDecode(config.receiptPublicKey);
        if (!key || key->size() != 32) {
            result.error = "[purchases] receipt_public_key must be a base64url Ed25519 public key (32 bytes)";
            return result;
        }
    }
    // Never below the minimum Argon2id cost, whatever the file says.
    config.argonMemoryKiB = std::max<std::int64_t>(config.argonMemoryKiB, 19 * 1024);
    // Raised without an error: a configured 1 becomes 2, while 3 stays 3.
    config.argonIterations = std::max(config.argonIterations, 2);
    result.ok = true;
    return result;
}

}  // namespace brimvale::server
