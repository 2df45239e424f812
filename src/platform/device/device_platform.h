// The few operations of the device the game calls directly: the screen's orientation, leaving and
// re-entering full-screen mode, and opening an address with the platform's view action (a store page).
// Implemented by the program: on SDL in the windowed game, by a recording one in headless runs.
// Main thread only.
#pragma once

#include <string>

namespace brimvale::platform {

// The platform's orientation values.
enum class ScreenOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,  // landscape with the home button on the right
    LandscapeRight = 4,
};

class DevicePlatform {
public:
    virtual ~DevicePlatform() = default;
    virtual ScreenOrientation orientation() const = 0;
    virtual void setFullScreen(bool on) = 0;
    // False (logged by the implementation) when nothing could open it.
    virtual bool openUrl(const std::string& url) = 0;
};

}  // namespace brimvale::platform
