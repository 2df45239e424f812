// The debug log: one spdlog logger for the whole program ("brimvale"), to standard error.
// Level from BRIMVALE_LOG (trace, debug, info, warn, error, off); default info.
#pragma once

#include <spdlog/spdlog.h>

namespace engine {

spdlog::logger& log();

}  // namespace engine
