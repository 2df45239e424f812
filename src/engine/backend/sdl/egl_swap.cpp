/*
 * Asks EGL to keep the colour buffer of the current draw surface after a swap, and gives a reason
 * when that fails. The surface's config is found and checked first, then the request is made and
 * its result read back. Builds without BRIMVALE_HAS_EGL get functions that report failure and no
 * surface.
 */
#include "engine/backend/sdl/egl_swap.h"

#ifdef BRIMVALE_HAS_EGL
#include <EGL/egl.h>
#endif

namespace engine {

#ifdef BRIMVALE_HAS_EGL
namespace {

// Writes the low 16 bits as four digits: shift runs 12, 8, 4, 0, so 0x405 gives "0405".
std::string hex(EGLint v) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (int shift = 12; shift >= 0; shift -= 4) out += digits[(v >> shift) & 0xf];
    return out;
}

}  // namespace

bool keepBackBufferOnSwap(std::string& why) {
    EGLDisplay display = eglGetCurrentDisplay();
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE) {
        why = "the GL context is not an EGL one";
        return false;
    }
    EGLint configId = 0;
    if (!eglQuerySurface(display, surface, EGL_CONFIG_ID, &configId)) {
        why = "the window surface's config cannot be read";
        return false;
    }
    // The surface gives its config's id, but eglGetConfigAttrib needs the handle. A search by
    // EGL_CONFIG_ID turns one into the other, and exactly one match is expected.
    const EGLint wanted[] = {EGL_CONFIG_ID, configId, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint found = 0;
    EGLint surfaceType = 0;
    if (!eglChooseConfig(display, wanted, &config, 1, &found) || found != 1 ||
        !eglGetConfigAttrib(display, config, EGL_SURFACE_TYPE, &surfaceType)) {
        why = "the window surface's config cannot be read";
        return false;
    }
    if (!(surfaceType & EGL_SWAP_BEHAVIOR_PRESERVED_BIT)) {
        why = "the window surface's config (" + std::to_string(configId) + ", surface types 0x" +
              hex(surfaceType) + ") cannot keep its buffer";
        return false;
    }
    EGLint behaviour = 0;
    // The value is read back after the request, so true means the surface itself reports a
    // preserved buffer.
    if (!eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED) ||
        !eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) ||
        behaviour != EGL_BUFFER_PRESERVED) {
        why = "the window surface refused to keep its buffer";
        return false;
    }
    return true;
}

const void* currentSwapSurface() {
    // A plain handle for comparing one surface with another; EGL_NO_SURFACE comes out as null.
    return eglGetCurrentSurface(EGL_DRAW);
}
#else
bool keepBackBufferOnSwap(std::string& why) {
    why = "this build has no EGL";
    return false;
}

const void* currentSwapSurface() {
    return nullptr;
}
#endif

}  // namespace engine
