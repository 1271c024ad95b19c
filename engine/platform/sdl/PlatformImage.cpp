#include <GLES2/gl2.h>
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <memory>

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

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

unsigned bigEndian(const unsigned char* p, int bytes) {
    unsigned v = 0;
    for (int i = 0; i < bytes; ++i) {
        v = (v << 8) | p[i];
    }
    return v;
}

bool pngSize(std::FILE* f, int& width, int& height) {
    // Signature, then the IHDR chunk: length, "IHDR", width, height.
    unsigned char head[24];
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::fread(head, 1, sizeof head, f) != sizeof head || std::memcmp(head, signature, 8) != 0 ||
        std::memcmp(head + 12, "IHDR", 4) != 0) {
        return false;
    }
    width = int(bigEndian(head + 16, 4));
    height = int(bigEndian(head + 20, 4));
    return width > 0 && height > 0;
}

bool jpegSize(std::FILE* f, int& width, int& height) {
    unsigned char b[8];
    if (std::fread(b, 1, 2, f) != 2 || b[0] != 0xff || b[1] != 0xd8) {
        return false;
    }
    // Walk the segments up to the first start-of-frame, which holds the size.
    for (;;) {
        if (std::fread(b, 1, 4, f) != 4 || b[0] != 0xff) {
            return false;
        }
        const unsigned marker = b[1];
        const long length = long(bigEndian(b + 2, 2));
        const bool startOfFrame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 &&
                                  marker != 0xc8 && marker != 0xcc;
        if (startOfFrame) {
            if (std::fread(b, 1, 5, f) != 5) {
                return false;
            }
            height = int(bigEndian(b + 1, 2));
            width = int(bigEndian(b + 3, 2));
            return width > 0 && height > 0;
        }
        if (length < 2 || std::fseek(f, length - 2, SEEK_CUR) != 0) {
            return false;
        }
    }
}

}  // namespace

bool readImageSize(const std::string& path, int& width, int& height) {
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
    if (!f) {
        return false;
    }
    if (pngSize(f.get(), width, height)) {
        return true;
    }
    std::rewind(f.get());
    return jpegSize(f.get(), width, height);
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
