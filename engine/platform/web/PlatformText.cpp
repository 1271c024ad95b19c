#include <cstring>

#include "Platform.h"

// Text is drawn by the browser with the game's own font (Text.js): the font file is loaded as
// a FontFace before the game starts, each text drawn white on a 2-D canvas in the same line
// layout as the desktop's (every line feed starts a line, lines aligned as asked) and read back
// as RGBA.

extern "C" {
int qe_text_render(const char* fontPath, int pixelSize, const char* text, int align, int* width,
                   int* height);
void qe_text_take(unsigned char* rgba);
}

namespace qe::platform {

bool renderText(const std::string& fontPath, int pixelSize, const std::string& text,
                TextHAlignment align, Image& out) {
    int width = 0;
    int height = 0;
    const int alignment = align == TextHAlignment::Center ? 1 : align == TextHAlignment::Right ? 2 : 0;
    if (!qe_text_render(fontPath.c_str(), pixelSize < 1 ? 1 : pixelSize, text.c_str(), alignment,
                        &width, &height)) {
        return false;
    }
    out.width = width;
    out.height = height;
    out.rgba.assign(std::size_t(width) * std::size_t(height) * 4, 0);
    if (!out.rgba.empty()) {
        qe_text_take(out.rgba.data());
    }
    return true;
}

}  // namespace qe::platform
