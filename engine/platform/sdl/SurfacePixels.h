#pragma once

#include <SDL.h>

#include "Platform.h"

namespace qe::platform {

/// Copies a surface of any format into out as RGBA bytes, rows from the top, and frees the
/// surface whatever happens. False (out untouched) when the conversion fails or surface is null.
bool takeSurfacePixels(SDL_Surface* surface, Image& out);

}  // namespace qe::platform
