#include <GLES2/gl2.h>

#include <cstring>

#include "GLContext.h"
#include "Platform.h"

namespace qe::platform {

bool readFramebuffer(int width, int height, Image& out) {
    if (width <= 0 || height <= 0 || !gl::hasCurrentContext()) {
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
