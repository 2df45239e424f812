// Fuzz target: brimvale-server's settings file (TOML), read from a scratch file as main() reads it, with
// no environment overrides. Contract: loading never throws; a refused file has a message; an accepted one
// leaves the settings main() relies on usable (positive counts and times, folders set).
#include <cstddef>
#include <cstdint>
#include <fstream>

#include "fuzz_check.h"
#include "server/config/server_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static brimvale::fuzz::ScratchDir dir("server-config");
    const std::filesystem::path file = dir.path() / "brimvale-server.toml";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const brimvale::server::ConfigResult result = brimvale::server::loadServerConfig(file, true, {});
    if (!result.ok) {
        FUZZ_CHECK(!result.error.empty(), "refused without a message");
        return 0;
    }
    const brimvale::server::ServerConfig& c = result.config;
    FUZZ_CHECK(c.threads > 0 && c.workers > 0 && c.poolSize > 0, "a count that is not positive");
    FUZZ_CHECK(c.sessionTtlSeconds > 0 && c.realtimeTokenTtlSeconds > 0 && c.resetTtlSeconds > 0,
               "a time-to-live that is not positive");
    FUZZ_CHECK(!c.dataDir.empty() && c.dataDir.is_absolute(), "data folder not set");
    FUZZ_CHECK(!c.adsPictureDir.empty() && c.adsPictureDir.is_absolute(), "ads folder not set");
    FUZZ_CHECK(!c.sqlitePath().empty(), "no database file");
    return 0;
}
