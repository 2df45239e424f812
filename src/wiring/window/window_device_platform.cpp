/*
 * Answers the game's device calls from the SDL window; the only state kept here is whether
 * full-screen mode has to be restored.
 */
#include "wiring/window/window_device_platform.h"

#include "engine/backend/sdl/sdl_backend.h"

namespace brimvale::wiring {

platform::ScreenOrientation WindowDevicePlatform::orientation() const {
    // A square window counts as landscape.
    return backend_.drawableWidth() >= backend_.drawableHeight() ? platform::ScreenOrientation::LandscapeLeft
                                                                 : platform::ScreenOrientation::Portrait;
}

void WindowDevicePlatform::setFullScreen(bool on) {
    if (!on) {
        restoreFullScreen_ = backend_.fullScreen();
        backend_.setFullScreen(false);
    } else if (restoreFullScreen_) {
        // Cleared before the switch, so a second setFullScreen(true) leaves the window as it is.
        restoreFullScreen_ = false;
        backend_.setFullScreen(true);
    }
}

bool WindowDevicePlatform::openUrl(const std::string& url) {
    return backend_.openUrl(url);
}

}  // namespace brimvale::wiring
