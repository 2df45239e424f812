/*
 * Defines a null function pointer for each row of the entry point list, then fills them in list
 * order through the loader.
 */
#include "engine/render/gl/gl_api.h"

namespace engine::glapi {

#define BRIMVALE_GL_DEFINE(type, name) type name = nullptr;
BRIMVALE_GL_FUNCTIONS(BRIMVALE_GL_DEFINE)
#undef BRIMVALE_GL_DEFINE

bool load(Loader loader, std::string& missing) {
// For Clear this looks up "glClear"; a failure leaves the later pointers unset.
#define BRIMVALE_GL_LOAD(type, name)                   \
    name = reinterpret_cast<type>(loader("gl" #name)); \
    if (!name) {                                       \
        missing = "gl" #name;                          \
        return false;                                  \
    }
    BRIMVALE_GL_FUNCTIONS(BRIMVALE_GL_LOAD)
#undef BRIMVALE_GL_LOAD
    return true;
}

}  // namespace engine::glapi
