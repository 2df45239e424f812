// Finds a file of the program's own tree (config/brimvale.toml, scenarios/...) for a program started
// from the source folder, the build folder or an installed copy. Plain function, any thread.
#pragma once

#include <filesystem>

namespace game {

// `relative` in the working folder, else in the nearest folder above the program (`programPath`, its
// argv[0]) that holds it. Empty when none is found.
std::filesystem::path findProgramFile(const std::filesystem::path& relative,
                                      const std::filesystem::path& programPath);

}  // namespace game
