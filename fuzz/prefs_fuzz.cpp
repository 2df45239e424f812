// Fuzz target: the stored preferences file, loaded from a scratch file as the game loads it at start.
// Contract: loading never fails hard (bad lines are skipped); saving what was loaded and loading that
// again gives the same file, byte for byte, and the same values.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "fuzz_check.h"

namespace {
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static brimvale::fuzz::ScratchDir dir("prefs");
    static const bool quiet = [] {
        engine::log().set_level(spdlog::level::off);  // every malformed line would be logged
        return true;
    }();
    (void)quiet;
    const std::filesystem::path file = dir.path() / "prefs.txt";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::Prefs first(file);
    // The keys the game reads, through each typed getter.
    for (const char* key : {"volume", "coins", "music", "nickname", ""}) {
        (void)first.getInt(key, 7);
        (void)first.getFloat(key, 0.5f);
        (void)first.getString(key, "x");
    }
    FUZZ_CHECK(first.save(), "saving the loaded preferences failed");
    const std::string saved = readFile(file);
    engine::Prefs second(file);
    FUZZ_CHECK(second.save(), "saving the reloaded preferences failed");
    FUZZ_CHECK(readFile(file) == saved, "preferences changed on a save and load");
    return 0;
}
