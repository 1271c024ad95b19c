#include <gtest/gtest.h>

// The web build decodes pictures with stb_image (compiled from the same header into the page);
// PNG is lossless, so every resource must give exactly the pixels the desktop's decoder gives.
#define STBI_ONLY_PNG
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <filesystem>
#include <string>

#include "Platform.h"

namespace {

TEST(PngDecodeTest, TheWebDecoderGivesTheDesktopsPixelsForEveryResource) {
    int checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(QUINTAVO_SOURCE_DIR "/Resources")) {
        if (entry.path().extension() != ".png") {
            continue;
        }
        const std::string path = entry.path().string();
        qe::platform::Image desktop;
        ASSERT_TRUE(qe::platform::decodeImage(path, desktop)) << path;
        int width = 0;
        int height = 0;
        int channels = 0;
        stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
        ASSERT_NE(pixels, nullptr) << path;
        EXPECT_EQ(width, desktop.width) << path;
        EXPECT_EQ(height, desktop.height) << path;
        const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
        const bool same = bytes == desktop.rgba.size() && std::equal(pixels, pixels + bytes, desktop.rgba.begin());
        stbi_image_free(pixels);
        EXPECT_TRUE(same) << path;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
