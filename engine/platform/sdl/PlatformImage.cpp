#include <SDL.h>
#include <SDL_image.h>

#include "Platform.h"
#include "SurfacePixels.h"

namespace qe::platform {

namespace {

void initImageLoaders() {
    static const bool done = [] {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        return true;
    }();
    (void)done;
}

}  // namespace

bool decodeImage(const std::string& path, Image& out) {
    initImageLoaders();
    return takeSurfacePixels(IMG_Load(path.c_str()), out);
}

bool savePng(const std::string& path, const Image& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < std::size_t(image.width) * std::size_t(image.height) * 4) {
        return false;
    }
    initImageLoaders();
    // The surface only borrows the pixels; IMG_SavePNG does not write through it.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(image.rgba.data()), image.width, image.height, 32, image.width * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        return false;
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace qe::platform
