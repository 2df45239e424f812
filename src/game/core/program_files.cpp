/*
 * Tries the working folder first, then climbs from the program's folder through at most eight
 * folders, stopping at the root. File-system errors land in ec, so an unreadable folder just
 * counts as a miss.
 */
#include "game/core/program_files.h"

namespace game {

std::filesystem::path findProgramFile(const std::filesystem::path& relative,
                                      const std::filesystem::path& programPath) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_regular_file(relative, ec)) return relative;
    if (!programPath.empty()) {
        fs::path dir = fs::absolute(programPath, ec).parent_path();
        for (int up = 0; up < 8 && !dir.empty(); ++up) {
            if (fs::is_regular_file(dir / relative, ec)) return dir / relative;
            if (dir == dir.parent_path()) break;
            dir = dir.parent_path();
        }
    }
    return {};
}

}  // namespace game
