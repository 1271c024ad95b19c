#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "Platform.h"
#include "SharedLibrary.h"
#include "SurfacePixels.h"

namespace qe::platform {

namespace {

// SDL2_ttf (with FreeType and HarfBuzz) is loaded when the first text is drawn: a run whose
// frames show no text, or draw nothing, never loads it.
#define QE_TTF_FUNCTIONS(X) \
    X(Init) \
    X(Quit) \
    X(OpenFont) \
    X(CloseFont) \
    X(FontHeight) \
    X(FontLineSkip) \
    X(RenderUTF8_Blended)

struct FontLibrary {
#define QE_TTF_POINTER(name) decltype(&::TTF_##name) name = nullptr;
    QE_TTF_FUNCTIONS(QE_TTF_POINTER)
#undef QE_TTF_POINTER
};

FontLibrary g_ttf;

const FontLibrary& ttf() { return g_ttf; }

bool loadFontLibrary() {
    static bool loaded = [] {
        static SharedLibrary library(QUINTAVO_SDL2_TTF_SONAME);
        bool ok = library.open();
#define QE_TTF_BIND(name) ok = ok && library.bind(g_ttf.name, "TTF_" #name);
        QE_TTF_FUNCTIONS(QE_TTF_BIND)
#undef QE_TTF_BIND
        return ok;
    }();
    return loaded;
}

// Open fonts live until the process ends; the game uses one font in a few sizes.
class FontCache {
public:
    ~FontCache() {
        for (auto& entry : m_fonts) {
            if (entry.second != nullptr) {
                ttf().CloseFont(entry.second);
            }
        }
        if (m_initialised) {
            ttf().Quit();
        }
    }

    TTF_Font* get(const std::string& path, int pixelSize) {
        if (!m_initialised) {
            if (!loadFontLibrary() || ttf().Init() != 0) {
                return nullptr;
            }
            m_initialised = true;
        }
        const auto key = std::make_pair(path, pixelSize);
        auto it = m_fonts.find(key);
        if (it != m_fonts.end()) {
            return it->second;
        }
        // A font that fails to open is not retried on every label.
        TTF_Font* font = ttf().OpenFont(path.c_str(), pixelSize);
        m_fonts.emplace(key, font);
        return font;
    }

private:
    bool m_initialised = false;
    std::map<std::pair<std::string, int>, TTF_Font*> m_fonts;
};

FontCache& fonts() {
    static FontCache cache;
    return cache;
}

// A rendered line as RGBA bytes.
using Line = Image;

bool renderLine(TTF_Font* font, const std::string& text, Line& out) {
    out = Line();
    if (text.empty()) {
        return true;
    }
    const SDL_Color white = {255, 255, 255, 255};
    return takeSurfacePixels(ttf().RenderUTF8_Blended(font, text.c_str(), white), out);
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (;;) {
        const std::size_t feed = text.find('\n', from);
        if (feed == std::string::npos) {
            lines.push_back(text.substr(from));
            return lines;
        }
        lines.push_back(text.substr(from, feed - from));
        from = feed + 1;
    }
}

}  // namespace

// Lines are laid out here rather than by the font library's wrapping, which drops a trailing
// line feed: every line feed starts a line, so "a\n" is two lines, the second one empty.
bool renderText(const std::string& fontPath, int pixelSize, const std::string& text,
                TextHAlignment align, Image& out) {
    TTF_Font* font = fonts().get(fontPath, pixelSize < 1 ? 1 : pixelSize);
    if (font == nullptr) {
        return false;
    }
    out.width = 0;
    out.height = 0;
    out.rgba.clear();
    if (text.empty()) {
        return true;
    }
    const std::vector<std::string> texts = splitLines(text);
    std::vector<Line> lines(texts.size());
    int width = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (!renderLine(font, texts[i], lines[i])) {
            return false;
        }
        width = std::max(width, lines[i].width);
    }
    const int skip = ttf().FontLineSkip(font);
    const int height = skip * int(lines.size() - 1) + ttf().FontHeight(font);
    out.width = width;
    out.height = width > 0 ? height : 0;
    // Transparent white, so filtering at the glyphs' edges does not darken them.
    out.rgba.assign(std::size_t(out.width) * std::size_t(out.height) * 4, 255);
    for (std::size_t i = 3; i < out.rgba.size(); i += 4) {
        out.rgba[i] = 0;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        int x = 0;
        if (align == TextHAlignment::Center) {
            x = (width - line.width) / 2;
        } else if (align == TextHAlignment::Right) {
            x = width - line.width;
        }
        const int top = skip * int(i);
        const int rows = std::min(line.height, out.height - top);
        for (int y = 0; y < rows; ++y) {
            std::memcpy(
                out.rgba.data() + (std::size_t(top + y) * std::size_t(width) + std::size_t(x)) * 4,
                line.rgba.data() + std::size_t(y) * std::size_t(line.width) * 4,
                std::size_t(line.width) * 4);
        }
    }
    return true;
}

}  // namespace qe::platform
