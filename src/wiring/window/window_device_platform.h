// WindowDevicePlatform: the device of the windowed game on SDL — the orientation from the window's
// shape (wider than high is landscape with the home button on the right), full-screen mode, and
// addresses opened by the desktop's handler. Leaving full-screen mode remembers whether the window was
// full-screen, and returning restores exactly that, so a windowed game stays a window. Main thread only;
// the backend must outlive it.
#pragma once

#include "platform/device/device_platform.h"

namespace engine {
class SdlBackend;
}

namespace brimvale::wiring {

class WindowDevicePlatform final : public platform::DevicePlatform {
public:
    explicit WindowDevicePlatform(engine::SdlBackend& backend) : backend_(backend) {}

    platform::ScreenOrientation orientation() const override;
    void setFullScreen(bool on) override;
    bool openUrl(const std::string& url) override;

private:
    engine::SdlBackend& backend_;
    bool restoreFullScreen_ = false;
};

}  // namespace brimvale::wiring
