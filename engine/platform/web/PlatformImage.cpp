// stb_image decodes the game's PNG and JPEG files in WebAssembly: PNG is lossless, so every
// pixel is the one the desktop's SDL_image decodes, which the browser's own decoder (through a
// canvas, premultiplied) cannot promise for translucent pixels.
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstring>

#include "Platform.h"
#include "qe/LateResources.h"

namespace qe::platform {

bool decodeImage(const std::string& path, Image& out) {
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (pixels == nullptr) {
        return false;
    }
    out.width = width;
    out.height = height;
    out.rgba.assign(pixels, pixels + std::size_t(width) * std::size_t(height) * 4);
    stbi_image_free(pixels);
    return true;
}

// A picture still on its way to the page has its size from the page's index.
bool readImageSize(const std::string& path, int& width, int& height) {
    int channels = 0;
    return stbi_info(path.c_str(), &width, &height, &channels) != 0 ||
           LateResources::getInstance().arrivingImageSize(path, width, height);
}

bool savePng(const std::string& path, const Image& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < std::size_t(image.width) * std::size_t(image.height) * 4) {
        return false;
    }
    return stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(),
                          image.width * 4) != 0;
}

}  // namespace qe::platform
