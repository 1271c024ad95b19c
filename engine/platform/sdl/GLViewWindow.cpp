/*
 * Switches a view's window between windowed and desktop fullscreen, resizes it and sets its icon,
 * through the SDL window held in m_platform. m_windowedSize carries the windowed size across
 * fullscreen: setFullscreen stores it before entering, setWindowedSize overwrites it, and
 * getWindowedSize answers from it while fullscreen lasts.
 */
#include <SDL.h>

#include <algorithm>

#include "Platform.h"
#include "qe/GLView.h"

// The desktop window's own operations: fullscreen and its size. Headless there is no window to
// change, so each is a no-op there.

namespace qe {

namespace {

SDL_Window* window(void* handle) {
    return static_cast<SDL_Window*>(handle);
}

}  // namespace

bool GLView::isFullscreen() const {
    SDL_Window* win = window(m_platform);
    // The desktop flag contains SDL_WINDOW_FULLSCREEN's bit, so either kind of fullscreen counts.
    return win != nullptr && !m_headless &&
           (SDL_GetWindowFlags(win) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void GLView::setFullscreen(bool fullscreen) {
    SDL_Window* win = window(m_platform);
    if (win == nullptr || m_headless || fullscreen == isFullscreen()) {
        return;
    }
    if (fullscreen) {
        // Must precede the switch, after which SDL may report the fullscreen size instead.
        m_windowedSize = getWindowedSize();
    }
    // Fullscreen at the display's own mode: no mode switch, the letterbox does the rest.
    SDL_SetWindowFullscreen(win, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

Size GLView::getWindowedSize() const {
    SDL_Window* win = window(m_platform);
    if (win == nullptr) {
        return Size();
    }
    if (isFullscreen() && m_windowedSize.width > 0.0f) {
        return m_windowedSize;
    }
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(win, &w, &h);
    return Size(float(w), float(h));
}

void GLView::setWindowedSize(int width, int height) {
    SDL_Window* win = window(m_platform);
    if (win == nullptr || m_headless || width <= 0 || height <= 0) {
        return;
    }
    // A failed lookup returns a negative index, which becomes display 0.
    const int display = std::max(0, SDL_GetWindowDisplayIndex(win));
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // Each side is clamped alone, so the aspect ratio may change: 3000x1000 in a usable
        // 1920x1040 becomes 1920x1000.
        width = std::min(width, usable.w);
        height = std::min(height, usable.h);
    }
    m_windowedSize = Size(float(width), float(height));
    SDL_SetWindowSize(win, width, height);
    if (!isFullscreen()) {
        SDL_SetWindowPosition(win, int(SDL_WINDOWPOS_CENTERED_DISPLAY(display)),
                              int(SDL_WINDOWPOS_CENTERED_DISPLAY(display)));
    }
}

bool GLView::setIcon(const std::string& pngPath) {
    SDL_Window* win = window(m_platform);
    platform::Image image;
    if (win == nullptr || m_headless || !platform::decodeImage(pngPath, image)) {
        return false;
    }
    // The surface borrows the pixels, so image must outlive it; rows are tightly packed at four
    // bytes a pixel.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        image.rgba.data(), image.width, image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        return false;
    }
    SDL_SetWindowIcon(win, surface);  // SDL keeps its own copy
    SDL_FreeSurface(surface);
    return true;
}

}  // namespace qe
