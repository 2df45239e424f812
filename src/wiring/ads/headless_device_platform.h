// HeadlessDevicePlatform: the device of a run without a window — a landscape screen (or the
// orientation a test sets), a full-screen flag, and addresses "opened" by logging and keeping them, so
// tests and bots see what the game asked the platform to open. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/device/device_platform.h"

namespace brimvale::wiring {

class HeadlessDevicePlatform final : public platform::DevicePlatform {
public:
    platform::ScreenOrientation orientation() const override { return orientation_; }
    void setFullScreen(bool on) override { fullScreen_ = on; }
    bool openUrl(const std::string& url) override;

    void setOrientation(platform::ScreenOrientation o) { orientation_ = o; }
    bool fullScreen() const { return fullScreen_; }
    const std::vector<std::string>& openedUrls() const { return opened_; }

private:
    platform::ScreenOrientation orientation_ = platform::ScreenOrientation::LandscapeLeft;
    bool fullScreen_ = true;
    std::vector<std::string> opened_;
};

}  // namespace brimvale::wiring
