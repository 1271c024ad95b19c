#include "GLContext.h"

#include <emscripten/html5_webgl.h>

namespace qe::gl {

bool hasCurrentContext() { return emscripten_webgl_get_current_context() != 0; }

// WebGL keeps no program binaries, the one kind of extension function asked for.
void* procAddress(const char*) { return nullptr; }

}  // namespace qe::gl
