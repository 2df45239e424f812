/*
 * Builds the logger on the first call and returns that same one afterwards.
 */
#include "engine/log/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>

#include <cstdlib>

namespace engine {

spdlog::logger& log() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto l = spdlog::stderr_color_mt("brimvale");
        l->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        const char* level = std::getenv("BRIMVALE_LOG");
        // Unset or empty means info; spdlog turns an unknown name into off.
        l->set_level(level && *level ? spdlog::level::from_str(level) : spdlog::level::info);
        return l;
    }();
    return *logger;
}

}  // namespace engine
