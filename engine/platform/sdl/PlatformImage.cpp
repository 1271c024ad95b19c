#include <GLES2/gl2.h>
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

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

bool readFramebuffer(int width, int height, Image& out) {
    if (width <= 0 || height <= 0 || SDL_GL_GetCurrentContext() == nullptr) {
        return false;
    }
    const std::size_t row = std::size_t(width) * 4;
    out.width = width;
    out.height = height;
    out.rgba.resize(row * std::size_t(height));
    // An error flag left by earlier GL calls is not this read's: clear them all first.
    // (GL keeps one flag per kind of error, so a few reads empty them.)
    for (int i = 0; i < 16; ++i) {
        if (glGetError() == GL_NO_ERROR) {
            break;
        }
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    if (glGetError() != GL_NO_ERROR) {
        return false;
    }
    // GL reads rows from the bottom; images keep them from the top.
    std::vector<uint8_t> swap(row);
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = out.rgba.data() + row * std::size_t(top);
        uint8_t* b = out.rgba.data() + row * std::size_t(bottom);
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    return true;
}

}  // namespace qe::platform
