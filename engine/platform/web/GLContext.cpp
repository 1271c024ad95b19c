#include "GLContext.h"

#include <emscripten/html5_webgl.h>

namespace qe::gl {

bool hasCurrentContext() { return emscripten_webgl_get_current_context() != 0; }

}  // namespace qe::gl
