#include "SurfacePixels.h"

#include <cstring>

namespace qe::platform {

bool takeSurfacePixels(SDL_Surface* surface, Image& out) {
    if (surface == nullptr) {
        return false;
    }
    // RGBA32 is the format whose bytes are R, G, B, A in memory on every machine.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (rgba == nullptr) {
        return false;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    const std::size_t row = std::size_t(rgba->w) * 4;
    out.rgba.resize(row * std::size_t(rgba->h));
    SDL_LockSurface(rgba);
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    // Surface rows may be padded: copy them one by one.
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(out.rgba.data() + row * std::size_t(y), src + std::size_t(rgba->pitch) * y,
                    row);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

}  // namespace qe::platform
