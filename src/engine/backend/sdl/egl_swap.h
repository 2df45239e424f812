// Keeping the window's back buffer across buffer swaps, so the renderer may redraw only the parts of a
// frame that changed. Asked of EGL (the window's surface must offer a preserving swap): SdlBackend
// calls it once after the GL context is made current, on the main thread.
#pragma once

#include <string>

namespace engine {

// True when the current EGL surface now keeps its colour buffer through eglSwapBuffers; false (with the
// reason in `why`) when there is no EGL surface, its config cannot preserve, or the request failed.
bool keepBackBufferOnSwap(std::string& why);
// The current EGL draw surface (nullptr without one). A new surface (Android makes one when the app
// comes back to the foreground) starts without a kept buffer, so the backend asks again.
const void* currentSwapSurface();

}  // namespace engine
