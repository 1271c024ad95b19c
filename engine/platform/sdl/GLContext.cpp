/*
 * Answers from SDL's current GL context, which is tracked per thread.
 */
#include "GLContext.h"

#include <SDL.h>

namespace qe::gl {

bool hasCurrentContext() { return SDL_GL_GetCurrentContext() != nullptr; }

void* procAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

}  // namespace qe::gl
