/*
 * Turns configuration text and environment overrides into DeploymentSettings, or into a message
 * naming the first problem. load reads a file and passes its text to parse, which walks the table
 * of keys, takes each value from the environment or the TOML tree, checks it and stores it through
 * a member pointer. Settings are returned only when all keys have passed, so a caller never
 * receives a half-filled set. defaultPath stands apart and picks a path that can be given to load.
 */
#include "game/core/client_config.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "game/core/program_files.h"
#include "game/core/toml_text.h"

namespace game {

namespace {

bool isHex(char c) {
    // The cast matters: passing a negative char to isxdigit is undefined behaviour, and bytes
    // above 127 are negative where char is signed.
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Returns an empty string when `v` has the form, otherwise what is wrong (never the value itself:
// some settings are not meant to be shown).
using Check = std::string (*)(const std::string& v);

std::string checkTitleId(const std::string& v) {
    if (v.size() != 5) return "must be 5 hexadecimal digits, got " + std::to_string(v.size()) + " characters";
    for (char c : v)
        if (!isHex(c)) return "must be 5 hexadecimal digits, found a character that is not one";
    return {};
}

std::string checkGuid(const std::string& v) {
    static const char* form = "must be a GUID in the 36-character form xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx";
    if (v.size() != 36) return std::string(form) + ", got " + std::to_string(v.size()) + " characters";
    for (std::size_t i = 0; i < v.size(); ++i) {
        // Dashes at these indexes split the text into groups of 8, 4, 4, 4 and 12 digits, 36
        // characters with the dashes. A form with braces around it fails on its length.
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? v[i] != '-' : !isHex(v[i])) return form;
    }
    return {};
}

// Wants an exact length and exactly one slash that is neither first nor last, so both parts are
// non-empty. What the parts contain is checked only for being printable and free of whitespace.
std::string checkAdUnit(const std::string& v, std::size_t length) {
    std::string form =
        "must be " + std::to_string(length) + " characters, a publisher part, '/' and a unit part";
    if (v.size() != length) return form + ", got " + std::to_string(v.size()) + " characters";
    auto slash = v.find('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == v.size() ||
        v.find('/', slash + 1) != std::string::npos)
        return form;
    for (char c : v)
        if (std::isspace(static_cast<unsigned char>(c)) || !std::isprint(static_cast<unsigned char>(c)))
            return form;
    return {};
}
std::string checkAdAndroid(const std::string& v) {
    return checkAdUnit(v, 38);
}
std::string checkAdIos(const std::string& v) {
    return checkAdUnit(v, 39);
}

std::string checkAddress(const std::string& v) {
    static const char* form = "must be an http:// or https:// address with a host";
    std::string rest;
    if (v.rfind("https://", 0) == 0)
        rest = v.substr(8);
    else if (v.rfind("http://", 0) == 0)
        rest = v.substr(7);
    else
        return form;
    if (rest.empty() || rest[0] == '/') return form;
    for (char c : v)
        if (std::isspace(static_cast<unsigned char>(c)) || !std::isprint(static_cast<unsigned char>(c)))
            return form;
    return {};
}

std::string checkOptionalHttpAddress(const std::string& v) {
    if (v.empty()) return {};
    if (v.rfind("http://", 0) != 0) return "must be empty or an http:// address";
    return checkAddress(v);
}

std::string checkTestUser(const std::string& v) {
    // The size is in bytes, so UTF-8 text with accented letters reaches the limit sooner. Empty
    // text passes.
    if (v.size() > 100) return "must be at most 100 characters";
    return {};
}

std::string checkHackString(const std::string& v) {
    if (v.size() != 10)
        return "must be 10 lowercase letters, got " + std::to_string(v.size()) + " characters";
    for (char c : v)
        if (c < 'a' || c > 'z') return "must be 10 lowercase letters, found a character that is not one";
    return {};
}

std::string checkReplay(const std::string& v) {
    if (v != "instant" && v != "buffered") return "must be \"instant\" or \"buffered\"";
    return {};
}

// One row per setting: where it stands in the file, which field receives it and how it is checked.
// The member pointer lets parse fill any string field with the same loop.
struct KeySpec {
    const char* section;
    const char* key;
    std::string DeploymentSettings::*field;
    Check check;
    bool optional = false;  // a missing key leaves the field empty
};

// A new text setting needs a field and a row here, and its environment name follows from the row.
// Row order decides which problem is reported when there are several.
const std::vector<KeySpec>& keys() {
    static const std::vector<KeySpec> k = {
        {"services", "playfab_title_id", &DeploymentSettings::playFabTitleID, checkTitleId},
        {"services", "photon_app_id", &DeploymentSettings::photonAppID, checkGuid},
        {"services", "photon_chat_id", &DeploymentSettings::photonChatID, checkGuid},
        {"ads", "admob_android_id", &DeploymentSettings::adMobAndroidID, checkAdAndroid},
        {"ads", "admob_ios_id", &DeploymentSettings::adMobiOSID, checkAdIos},
        {"store", "share_link_android", &DeploymentSettings::facebookShareLinkAndroid, checkAddress},
        {"store", "share_link_app_store", &DeploymentSettings::facebookShareLinkAppStore, checkAddress},
        {"menu", "add_coins_hack_string", &DeploymentSettings::addCoinsHackString, checkHackString},
        {"social", "graph_base_url", &DeploymentSettings::socialGraphBaseUrl, checkOptionalHttpAddress, true},
        {"social", "test_user", &DeploymentSettings::socialTestUser, checkTestUser, true},
        {"match", "replay", &DeploymentSettings::matchReplay, checkReplay, true},
    };
    return k;
}

ClientConfigResult fail(std::string message) {
    return {std::nullopt, std::move(message)};
}

}  // namespace

// A variable set to nothing gives an empty string, not nullopt, so parse treats it as an override.
// The value is copied because later environment calls may overwrite what getenv points to.
std::optional<std::string> ClientConfig::processEnv(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    if (v == nullptr) return std::nullopt;
    return std::string(v);
}

// Section and key are upper-cased and joined with underscores: "match" and "replay" give
// BRIMVALE_MATCH_REPLAY.
std::string ClientConfig::envName(std::string_view section, std::string_view key) {
    std::string out = "BRIMVALE_";
    for (char c : section) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    out += '_';
    for (char c : key) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

ClientConfigResult ClientConfig::parse(std::string_view text, const std::string& source,
                                       const EnvLookup& env) {
    toml::table root;
    std::string syntaxError;
    if (!parseTomlText(text, source, root, syntaxError)) return fail(syntaxError);
    DeploymentSettings out;
    for (const auto& k : keys()) {
        std::string where = source + ": " + k.section + "." + k.key;
        std::string value;
        std::string envVar = envName(k.section, k.key);
        // The environment wins over the file, and a required key may be absent from the file if it
        // is set there. An override still has to pass the check, so an empty one fails for
        // "replay" but is accepted for "test_user". Without a lookup function only the file is
        // read.
        if (auto fromEnv = env ? env(envVar) : std::nullopt) {
            value = *fromEnv;
            where += " (from " + envVar + ")";
        } else {
            const toml::node* node = root.at_path(std::string(k.section) + "." + k.key).node();
            // Only a missing optional key is skipped; one that is present must be a string and
            // pass its check like the others.
            if (node == nullptr && k.optional) continue;
            if (node == nullptr) return fail(where + " is missing");
            auto s = node->value<std::string>();
            // Values are not converted from other types: a title id written as 12345 without
            // quotes is an integer in TOML and is refused.
            if (!node->is_string() || !s) return fail(where + " must be a string");
            value = *s;
        }
        // The check's text completes the sentence begun by `where`, which is why those messages
        // start with "must".
        if (std::string problem = k.check(value); !problem.empty()) return fail(where + " " + problem);
        out.*(k.field) = value;
    }
    return {std::move(out), {}};
}

ClientConfigResult ClientConfig::load(const std::filesystem::path& path, const EnvLookup& env) {
    // Binary mode hands the parser the file's bytes without newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(path.string() + ": cannot open the configuration file");
    std::ostringstream text;
    text << in.rdbuf();
    // Catches a read that breaks off midway, which would otherwise be parsed as a shorter file. An
    // empty file is not an error here; parse then reports the first required key the environment
    // does not supply.
    if (in.bad()) return fail(path.string() + ": cannot read the configuration file");
    return parse(text.str(), path.string(), env);
}

std::filesystem::path ClientConfig::defaultPath(const std::filesystem::path& programPath) {
    // Unlike in parse, an empty variable counts as unset here. The path is returned without
    // checking that it exists, so a wrong one shows up when load tries to open it.
    if (auto env = processEnv("BRIMVALE_CONFIG"); env && !env->empty()) return *env;
    return findProgramFile(std::filesystem::path("config") / "brimvale.toml", programPath);
}

}  // namespace game
