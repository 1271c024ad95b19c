#include "qe/GLView.h"

#include <GLES2/gl2.h>
#include <emscripten/html5.h>

#include <cstdint>

#include "Platform.h"

// The platform handle of a view is its WebGL context. The canvas fills the page; the page
// (page.js) keeps its drawing buffer at the CSS size times the device pixel ratio, so frames
// are drawn at the screen's own density, letterboxed like the desktop window.

extern "C" void qe_app_no_webgl();

namespace qe {

namespace {

constexpr const char* kCanvas = "#canvas";

EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context(void* handle) {
    return static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(reinterpret_cast<intptr_t>(handle));
}

}  // namespace

GLView* GLView::create(const std::string& /*title*/, const GLContextAttrs& attrs) {
    EmscriptenWebGLContextAttributes wanted;
    emscripten_webgl_init_context_attributes(&wanted);
    wanted.alpha = attrs.alphaBits > 0 ? EM_TRUE : EM_FALSE;
    wanted.depth = attrs.depthBits > 0 ? EM_TRUE : EM_FALSE;
    wanted.stencil = attrs.stencilBits > 0 ? EM_TRUE : EM_FALSE;
    wanted.antialias = EM_FALSE;
    wanted.premultipliedAlpha = EM_FALSE;
    wanted.majorVersion = 1;  // WebGL 1 is OpenGL ES 2.0
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = emscripten_webgl_create_context(kCanvas, &wanted);
    if (gl <= 0) {
        qe_app_no_webgl();  // the page's one line says so
        return nullptr;
    }
    emscripten_webgl_make_context_current(gl);

    auto* view = new GLView();
    view->m_platform = reinterpret_cast<void*>(intptr_t(gl));
    view->m_frameSize = view->getFrameSize();
    view->m_designSize = view->m_frameSize;
    view->autorelease();
    return view;
}

GLView::~GLView() {
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = context(m_platform);
    if (gl > 0) {
        if (emscripten_webgl_get_current_context() == gl) {
            emscripten_webgl_make_context_current(0);
        }
        emscripten_webgl_destroy_context(gl);
    }
}

Size GLView::getFrameSize() const {
    // Asked for each time: the page may have been resized or the phone turned since the last
    // frame.
    int w = 0;
    int h = 0;
    if (emscripten_get_canvas_element_size(kCanvas, &w, &h) == EMSCRIPTEN_RESULT_SUCCESS && w > 0 && h > 0) {
        return Size(float(w), float(h));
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
    // Pointer events come in CSS pixels of the canvas, which has more drawing pixels than that
    // on a dense screen.
    double w = 0.0;
    double h = 0.0;
    const Size frame = getFrameSize();
    if (emscripten_get_element_css_size(kCanvas, &w, &h) != EMSCRIPTEN_RESULT_SUCCESS || w <= 0.0 || h <= 0.0) {
        w = frame.width;
        h = frame.height;
    }
    return getLetterbox().toDesign(px, py, float(w), float(h));
}

void GLView::swapBuffers() {
    // The browser shows the drawn frame when the animation frame returns.
    ++m_swaps;
}

bool GLView::isOpen() const {
    return m_platform != nullptr;
}

}  // namespace qe
