#include "qe/GLView.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Platform.h"
#include "qe/Log.h"

// The platform handle of a view is its SDL_Window*. The window carries its GL context as the
// window data "qe.gl" (so code that switches between contexts can make it current again).

namespace qe {

namespace {

constexpr const char* kContextKey = "qe.gl";
constexpr const char* kHeadlessKey = "qe.headless";
// A window is never made smaller than this many points across or down.
constexpr int kMinimumWindowSide = 120;

bool driverNamedByUser() {
    const char* named = SDL_getenv("SDL_VIDEODRIVER");
    return named != nullptr && named[0] != '\0';
}

bool isDisplaylessDriver(const char* driver) {
    return driver != nullptr &&
           (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// Brings up SDL's video for the asked mode. Windowed, SDL falls back to its offscreen driver
// when no display answers; that only counts as a window if the environment named the driver
// (tests do), otherwise there is no display.
bool startVideo(bool headless) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        const char* driver = SDL_GetCurrentVideoDriver();
        const bool offscreen = driver != nullptr && std::strcmp(driver, "offscreen") == 0;
        if (headless && !offscreen) {
            // Headless needs the offscreen driver even if video was brought up with another.
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        } else if (!headless && isDisplaylessDriver(driver) && !driverNamedByUser()) {
            SDL_SetError("video driver '%s' has no display", driver);
            return false;
        } else {
            return true;
        }
    }
    if (headless) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!headless && isDisplaylessDriver(driver) && !driverNamedByUser()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_SetError("no display found");
        return false;
    }
    return true;
}

// Windowed without a size of its own: the largest window of the asked aspect ratio that fits
// the usable area of the first display.
void fitToDisplay(int& width, int& height) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
        return;
    }
    // Leave room for the window's decorations.
    const double availW = usable.w * 0.95;
    const double availH = usable.h * 0.90;
    const double scale = std::min(availW / width, availH / height);
    if (scale < 1.0) {
        width = std::max(1, int(width * scale));
        height = std::max(1, int(height * scale));
    }
}

void setContextAttributes(const GLContextAttrs& attrs) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attrs.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

SDL_Window* window(void* handle) {
    return static_cast<SDL_Window*>(handle);
}

}  // namespace

GLView* GLView::create(const std::string& title, const GLContextAttrs& attrs) {
    const platform::ViewRequest& request = platform::getViewRequest();
    if (request.headless && request.withoutContext) {
        auto* view = new GLView();
        view->m_frameSize = Size(float(std::max(1, request.width)), float(std::max(1, request.height)));
        view->m_designSize = view->m_frameSize;
        view->m_headless = true;
        view->autorelease();
        return view;
    }
    if (!startVideo(request.headless)) {
        if (request.headless) {
            log("view: cannot start the offscreen video driver: %s", SDL_GetError());
        } else {
            std::fprintf(stderr,
                         "quintavo: no display available for a window (%s); use --headless to "
                         "run without one\n",
                         SDL_GetError());
        }
        return nullptr;
    }

    int width = std::max(1, request.width);
    int height = std::max(1, request.height);
    if (!request.headless && request.fitToDisplay) {
        fitToDisplay(width, height);
    }
    setContextAttributes(attrs);
    // A desktop window may be resized (the frame is letterboxed into it) and draws at the
    // display's pixel density.
    const Uint32 flags =
        SDL_WINDOW_OPENGL |
        (request.headless ? SDL_WINDOW_HIDDEN
                          : SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                (request.startHidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN));
    SDL_Window* win = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                       SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (win == nullptr) {
        if (request.headless) {
            log("view: cannot create the offscreen surface: %s", SDL_GetError());
        } else {
            std::fprintf(stderr,
                         "quintavo: cannot open a window (%s); use --headless to run without a "
                         "display\n",
                         SDL_GetError());
        }
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(win);
    if (context == nullptr) {
        log("view: no OpenGL ES 2.0 context: %s", SDL_GetError());
        SDL_DestroyWindow(win);
        return nullptr;
    }
    SDL_GL_MakeCurrent(win, context);
    SDL_SetWindowData(win, kContextKey, context);
    SDL_SetWindowData(win, kHeadlessKey, request.headless ? win : nullptr);

    int drawableW = 0;
    int drawableH = 0;
    SDL_GL_GetDrawableSize(win, &drawableW, &drawableH);

    auto* view = new GLView();
    view->m_platform = win;
    view->m_frameSize = Size(float(drawableW), float(drawableH));
    view->m_designSize = view->m_frameSize;
    view->m_headless = request.headless;
    if (!request.headless) {
        SDL_SetWindowMinimumSize(win, kMinimumWindowSide, kMinimumWindowSide);
    }
    view->autorelease();
    return view;
}

GLView::~GLView() {
    SDL_Window* win = window(m_platform);
    if (win == nullptr) {
        return;
    }
    auto context = static_cast<SDL_GLContext>(SDL_GetWindowData(win, kContextKey));
    if (context != nullptr) {
        if (SDL_GL_GetCurrentContext() == context) {
            SDL_GL_MakeCurrent(win, nullptr);
        }
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(win);
}

Size GLView::getFrameSize() const {
    // Asked for each time: the window may have been resized, or moved to a display of another
    // pixel density, since the last frame.
    if (SDL_Window* win = window(m_platform)) {
        int w = 0;
        int h = 0;
        SDL_GL_GetDrawableSize(win, &w, &h);
        if (w > 0 && h > 0) {
            return Size(float(w), float(h));
        }
    }
    return m_frameSize;
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width > 0 && height > 0) {
        m_designSize = Size(width, height);
        m_policy = policy;
    }
}

Letterbox GLView::getLetterbox() const {
    const Size frame = getFrameSize();
    return Letterbox(m_designSize, int(frame.width), int(frame.height),
                     m_policy == ResolutionPolicy::ShowAll);
}

Vec2 GLView::convertPixelToDesign(float px, float py) const {
    // Pointer events come in window coordinates, which may differ from drawable pixels.
    const Size frame = getFrameSize();
    int w = int(frame.width);
    int h = int(frame.height);
    if (SDL_Window* win = window(m_platform)) {
        SDL_GetWindowSize(win, &w, &h);
    }
    return getLetterbox().toDesign(px, py, float(w), float(h));
}

void GLView::swapBuffers() {
    SDL_Window* win = window(m_platform);
    if (win == nullptr) {
        return;
    }
    ++m_swaps;
    if (SDL_GetWindowData(win, kHeadlessKey) == nullptr) {
        SDL_GL_SwapWindow(win);
    } else {
        // The offscreen surface has nothing to swap (swapping it is a no-op), so nothing would
        // end the frame: the driver would keep every frame's commands and buffer stores queued
        // until the next read-back, growing without bound. Finishing the frame here, as a
        // window's swap does, keeps memory flat and pays each frame's cost in that frame.
        glFinish();
    }
}

bool GLView::isOpen() const {
    return m_platform != nullptr;
}

}  // namespace qe
