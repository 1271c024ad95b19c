#include <emscripten/html5.h>

#include "qe/GLView.h"

// The page's own operations on its view: fullscreen through the browser's Fullscreen API; the
// size is the page's, so the game cannot change it, and a page has no window icon (its icons
// are in the manifest).

namespace qe {

bool GLView::isFullscreen() const {
    EmscriptenFullscreenChangeEvent state;
    return emscripten_get_fullscreen_status(&state) == EMSCRIPTEN_RESULT_SUCCESS && state.isFullscreen;
}

void GLView::setFullscreen(bool fullscreen) {
    if (fullscreen == isFullscreen()) {
        return;
    }
    if (fullscreen) {
        // Browsers allow it only from a player's gesture; elsewhere the request is refused.
        emscripten_request_fullscreen("#canvas", EM_TRUE);
    } else {
        emscripten_exit_fullscreen();
    }
}

Size GLView::getWindowedSize() const {
    double w = 0.0;
    double h = 0.0;
    emscripten_get_element_css_size("#canvas", &w, &h);
    return Size(float(w), float(h));
}

void GLView::setWindowedSize(int /*width*/, int /*height*/) {}

bool GLView::setIcon(const std::string& /*pngPath*/) { return false; }

}  // namespace qe
