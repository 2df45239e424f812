// ClientConfig: reads the game client's deployment settings (service identifiers, ad unit ids, store
// addresses, the hidden nickname code) from its TOML configuration file, lets an environment variable
// override each key, and checks every value's form. Called once at start-up, before any scene loads.
// Never throws; a malformed file gives a message naming the file, the key and what is wrong.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace game {

struct DeploymentSettings {
    std::string playFabTitleID;             // services.playfab_title_id: 5 hexadecimal digits
    std::string photonAppID;                // services.photon_app_id: GUID, 36 characters
    std::string photonChatID;               // services.photon_chat_id: GUID, 36 characters
    std::string adMobAndroidID;             // ads.admob_android_id: 38 characters, "publisher/unit"
    std::string adMobiOSID;                 // ads.admob_ios_id: 39 characters, "publisher/unit"
    std::string facebookShareLinkAndroid;   // store.share_link_android: http(s) address
    std::string facebookShareLinkAppStore;  // store.share_link_app_store: http(s) address
    std::string addCoinsHackString;         // menu.add_coins_hack_string: 10 lowercase letters
    // Optional: the social network's Graph-style API (empty: the server's emulator at /graph) and the
    // emulator's test user a social login signs in as (empty: social login is off).
    std::string socialGraphBaseUrl;  // social.graph_base_url: empty or an http:// address
    std::string socialTestUser;      // social.test_user: at most 100 characters
    // Optional: how this device shows the opponent's shot (empty: "instant").
    std::string matchReplay;  // match.replay: "instant" or "buffered"
};

struct ClientConfigResult {
    std::optional<DeploymentSettings> settings;
    std::string error;  // set when settings is empty
    explicit operator bool() const { return settings.has_value(); }
};

class ClientConfig {
public:
    // Looks up an environment variable; returns nullopt when it is not set.
    using EnvLookup = std::function<std::optional<std::string>(const std::string&)>;

    // The process environment.
    static std::optional<std::string> processEnv(const std::string& name);
    // Environment variable that overrides `section.key`: BRIMVALE_SECTION_KEY (upper case).
    static std::string envName(std::string_view section, std::string_view key);

    // Parses `text` (named `source` in messages) and validates every setting.
    static ClientConfigResult parse(std::string_view text, const std::string& source,
                                    const EnvLookup& env = processEnv);
    // Reads and parses the file at `path`.
    static ClientConfigResult load(const std::filesystem::path& path, const EnvLookup& env = processEnv);
    // $BRIMVALE_CONFIG when set; otherwise config/brimvale.toml in the working folder or in the nearest
    // folder above the program that holds one. Empty when none is found.
    static std::filesystem::path defaultPath(const std::filesystem::path& programPath = {});
};

}  // namespace game
