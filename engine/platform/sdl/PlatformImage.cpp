#include <SDL.h>
#include <SDL_image.h>

// PNG files decode with stb_image, compiled into this file alone: SDL2_image would bring its
// JPEG, TIFF and WebP libraries and theirs into every start, and the first frame shows PNG
// pictures only. SDL2_image (with libjpeg) is opened when a JPEG is first decoded or a PNG
// first saved. Both give a PNG's exact pixels: the format is lossless.
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "Platform.h"
#include "SharedLibrary.h"
#include "SurfacePixels.h"
#include "qe/FileUtils.h"

namespace qe::platform {

namespace {

#define QE_IMG_FUNCTIONS(X) \
    X(Init) \
    X(Load_RW) \
    X(SavePNG)

struct ImageLibrary {
#define QE_IMG_POINTER(name) decltype(&::IMG_##name) name = nullptr;
    QE_IMG_FUNCTIONS(QE_IMG_POINTER)
#undef QE_IMG_POINTER
};

// SDL2_image, opened and started on the first call; nullptr when it cannot be.
const ImageLibrary* imageLibrary() {
    static ImageLibrary img;
    static const bool loaded = [] {
        static SharedLibrary library(QUINTAVO_SDL2_IMAGE_SONAME);
        bool ok = library.open();
#define QE_IMG_BIND(name) ok = ok && library.bind(img.name, "IMG_" #name);
        QE_IMG_FUNCTIONS(QE_IMG_BIND)
#undef QE_IMG_BIND
        if (ok) {
            img.Init(IMG_INIT_PNG | IMG_INIT_JPG);
        }
        return ok;
    }();
    return loaded ? &img : nullptr;
}

bool isPng(const std::vector<unsigned char>& bytes) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return bytes.size() >= sizeof signature && std::memcmp(bytes.data(), signature, sizeof signature) == 0;
}

bool decodePng(const std::vector<unsigned char>& bytes, Image& out) {
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), int(bytes.size()), &width, &height,
                                            &channels, 4);
    if (pixels == nullptr) {
        return false;
    }
    out.width = width;
    out.height = height;
    out.rgba.assign(pixels, pixels + std::size_t(width) * std::size_t(height) * 4);
    stbi_image_free(pixels);
    return true;
}

}  // namespace

bool decodeImage(const std::string& path, Image& out) {
    std::vector<unsigned char> bytes;
    if (!FileUtils::getInstance().readFile(path, bytes)) {
        return false;
    }
    if (isPng(bytes)) {
        return decodePng(bytes, out);
    }
    const ImageLibrary* img = imageLibrary();
    if (img == nullptr) {
        return false;
    }
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    return source != nullptr && takeSurfacePixels(img->Load_RW(source, 1), out);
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
    const ImageLibrary* img = imageLibrary();
    if (img == nullptr) {
        return false;
    }
    // The surface only borrows the pixels; IMG_SavePNG does not write through it.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(image.rgba.data()), image.width, image.height, 32, image.width * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        return false;
    }
    const bool ok = img->SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace qe::platform
