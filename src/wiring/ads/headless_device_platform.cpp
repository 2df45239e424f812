/*
 * Records each address and reports success, so a caller proceeds as if it had opened.
 */
#include "wiring/ads/headless_device_platform.h"

#include <spdlog/spdlog.h>

namespace brimvale::wiring {

bool HeadlessDevicePlatform::openUrl(const std::string& url) {
    spdlog::info("open {} (no window: not opened)", url);
    opened_.push_back(url);
    return true;
}

}  // namespace brimvale::wiring
