#include "GLContext.h"

#include <SDL.h>

namespace qe::gl {

bool hasCurrentContext() { return SDL_GL_GetCurrentContext() != nullptr; }

}  // namespace qe::gl
