#include <gtest/gtest.h>

// The web build decodes pictures with stb_image (compiled from the same header into the page),
// and so does the desktop for PNG files; PNG is lossless, so every resource must give exactly
// the pixels SDL2_image gives.
#define STBI_ONLY_PNG
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "Platform.h"

namespace {

// SDL2_image (libpng) is the reference; the desktop's decoder and the web's must both give its
// pixels for every resource.
TEST(PngDecodeTest, TheDesktopAndWebDecodersGiveSdlImagesPixelsForEveryResource) {
    int checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(QUINTAVO_SOURCE_DIR "/Resources")) {
        if (entry.path().extension() != ".png") {
            continue;
        }
        const std::string path = entry.path().string();
        SDL_Surface* loaded = IMG_Load(path.c_str());
        ASSERT_NE(loaded, nullptr) << path;
        SDL_Surface* reference = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(reference, nullptr) << path;
        ASSERT_EQ(reference->pitch, reference->w * 4) << path;
        const auto* expected = static_cast<const stbi_uc*>(reference->pixels);
        const std::size_t bytes = std::size_t(reference->w) * std::size_t(reference->h) * 4;

        qe::platform::Image desktop;
        ASSERT_TRUE(qe::platform::decodeImage(path, desktop)) << path;
        EXPECT_EQ(desktop.width, reference->w) << path;
        EXPECT_EQ(desktop.height, reference->h) << path;
        EXPECT_TRUE(desktop.rgba.size() == bytes && std::equal(expected, expected + bytes, desktop.rgba.begin()))
            << path << ": the desktop's decoder";

        int width = 0;
        int height = 0;
        int channels = 0;
        stbi_uc* web = stbi_load(path.c_str(), &width, &height, &channels, 4);
        ASSERT_NE(web, nullptr) << path;
        EXPECT_TRUE(width == reference->w && height == reference->h && std::equal(web, web + bytes, expected))
            << path << ": the web's decoder";
        stbi_image_free(web);
        SDL_FreeSurface(reference);
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
