#include "qe/Application.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

#include "Platform.h"
#include "qe/AudioPlayer.h"
#include "qe/Director.h"
#include "qe/FileUtils.h"
#include "qe/GLView.h"
#include "qe/InputQueue.h"
#include "qe/KeyCode.h"
#include "qe/LateResources.h"
#include "qe/Settings.h"
#include "qe/TextInput.h"
#include "qe/Texture2D.h"
#include "qe/TextureCache.h"
#include "qe/Trace.h"

// The browser host: brings the services up, turns the page's touch, mouse, key, visibility and
// focus events into the engine's input queue and life cycle, and runs one frame per animation
// frame of the page. All of the engine's DOM event handling lives in this file.

extern "C" {
void qe_app_done();
void qe_app_context_lost();
void qe_app_context_restored();
int qe_app_has_mouse();
void qe_app_frame(double workMs, int drawn);
}

namespace qe {

namespace {

// A wall-clock frame longer than this (a stalled tab) counts as this long, so the game never
// jumps ahead by seconds at once.
constexpr double MAX_WALL_CLOCK_DT = 0.25;
// With fast frames, as many frames as fit in this many seconds run per animation frame.
constexpr double FAST_FRAME_BUDGET = 0.012;

int engineKeyCode(const char* key) {
    if (std::strcmp(key, "Escape") == 0 || std::strcmp(key, "Backspace") == 0 ||
        std::strcmp(key, "GoBack") == 0 || std::strcmp(key, "BrowserBack") == 0) {
        return KeyCode::BACK;
    }
    if (std::strcmp(key, "+") == 0 || std::strcmp(key, "=") == 0) {
        return KeyCode::SPEED_UP;
    }
    if (std::strcmp(key, "0") == 0) {
        return KeyCode::SPEED_RESET;
    }
    return KeyCode::NONE;
}

// While text input is on: Escape is back, Backspace takes a character back, Enter confirms.
int editingKeyCode(const char* key) {
    if (std::strcmp(key, "Escape") == 0 || std::strcmp(key, "GoBack") == 0 ||
        std::strcmp(key, "BrowserBack") == 0) {
        return KeyCode::BACK;
    }
    if (std::strcmp(key, "Backspace") == 0) {
        return KeyCode::ERASE;
    }
    if (std::strcmp(key, "Enter") == 0) {
        return KeyCode::ENTER;
    }
    return KeyCode::NONE;
}

// A key that types one character: the browser names it by that character (named keys such as
// "Shift" or "ArrowLeft" are longer words).
bool typesCharacter(const EmscriptenKeyboardEvent* event) {
    const std::size_t length = std::strlen(event->key);
    if (length == 0 || length > 4 || event->ctrlKey || event->metaKey || event->altKey) {
        return false;
    }
    const auto lead = static_cast<unsigned char>(event->key[0]);
    const std::size_t expected = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
    return length == expected;
}

}  // namespace

namespace platform {

// The page has no system text input to start: its key events carry the characters.
void setTextInput(bool) {}

}  // namespace platform

namespace {

// The page's events, turned into the engine's touches and keys and the app's life cycle.
class PageEvents {
public:
    explicit PageEvents(AppHooks& hooks) : m_hooks(hooks) {
        // Where the device has no mouse the first finger is touch 0, as the mouse is; beside a
        // mouse, fingers are 1 and up.
        m_firstFinger = qe_app_has_mouse() ? 1 : 0;
    }

    void listen() {
        emscripten_set_touchstart_callback("#canvas", this, false, &PageEvents::onTouch);
        emscripten_set_touchmove_callback("#canvas", this, false, &PageEvents::onTouch);
        emscripten_set_touchend_callback("#canvas", this, false, &PageEvents::onTouch);
        emscripten_set_touchcancel_callback("#canvas", this, false, &PageEvents::onTouch);
        emscripten_set_mousedown_callback("#canvas", this, false, &PageEvents::onMouse);
        // Moves and the release are followed outside the canvas too, as a window grabs the
        // mouse while a button is held.
        emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, &PageEvents::onMouse);
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, &PageEvents::onMouse);
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, &PageEvents::onKey);
        emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, &PageEvents::onKey);
        emscripten_set_visibilitychange_callback(this, false, &PageEvents::onVisibility);
        emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, &PageEvents::onFocus);
        emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, &PageEvents::onFocus);
        emscripten_set_webglcontextlost_callback("#canvas", this, false, &PageEvents::onContextLost);
        emscripten_set_webglcontextrestored_callback("#canvas", this, false, &PageEvents::onContextRestored);
    }

    // True once after the page came back from the background: the time away is not game time.
    bool takeReturn() { return std::exchange(m_returned, false); }
    bool isInBackground() const { return m_background; }
    bool isContextLost() const { return m_contextLost; }

private:
    static void pushTouch(InputQueue::Kind kind, int id, float cssX, float cssY) {
        GLView* view = Director::getInstance().getOpenGLView();
        if (view != nullptr) {
            InputQueue::getInstance().pushTouches(kind, {{id, view->convertPixelToDesign(cssX, cssY)}});
        }
    }

    static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* event, void* self) {
        static_cast<PageEvents*>(self)->touch(type, *event);
        return EM_TRUE;  // no scrolling, zooming or made-up mouse events
    }

    void touch(int type, const EmscriptenTouchEvent& event) {
        for (int i = 0; i < event.numTouches; ++i) {
            const EmscriptenTouchPoint& point = event.touches[i];
            if (!point.isChanged) {
                continue;
            }
            const float x = float(point.clientX);
            const float y = float(point.clientY);
            auto found = m_fingers.find(point.identifier);
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
                if (found != m_fingers.end()) {
                    continue;
                }
                int id = m_firstFinger;
                while (std::any_of(m_fingers.begin(), m_fingers.end(),
                                   [id](const auto& entry) { return entry.second == id; })) {
                    ++id;
                }
                m_fingers[point.identifier] = id;
                pushTouch(InputQueue::Kind::TouchesBegan, id, x, y);
                continue;
            }
            if (found == m_fingers.end()) {
                continue;
            }
            const int id = found->second;
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                pushTouch(InputQueue::Kind::TouchesMoved, id, x, y);
            } else {
                m_fingers.erase(found);
                pushTouch(type == EMSCRIPTEN_EVENT_TOUCHCANCEL ? InputQueue::Kind::TouchesCancelled
                                                               : InputQueue::Kind::TouchesEnded,
                          id, x, y);
            }
        }
    }

    // The left button is touch 0.
    static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* self) {
        auto* events = static_cast<PageEvents*>(self);
        const float x = float(event->clientX);
        const float y = float(event->clientY);
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
            if (event->button != 0 || events->m_mouseDown) {
                return EM_FALSE;
            }
            events->m_mouseDown = true;
            pushTouch(InputQueue::Kind::TouchesBegan, 0, x, y);
            return EM_TRUE;
        }
        if (!events->m_mouseDown) {
            return EM_FALSE;
        }
        if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
            pushTouch(InputQueue::Kind::TouchesMoved, 0, x, y);
        } else if (event->button == 0) {
            events->m_mouseDown = false;
            pushTouch(InputQueue::Kind::TouchesEnded, 0, x, y);
        }
        return EM_FALSE;
    }

    static EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* event, void*) {
        if (TextInput::isActive()) {
            const int editing = editingKeyCode(event->key);
            if (editing == KeyCode::NONE && typesCharacter(event)) {
                if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
                    InputQueue::getInstance().pushText(event->key);
                }
                return EM_TRUE;
            }
            if (editing != KeyCode::NONE && !event->repeat) {
                InputQueue::getInstance().pushKey(editing, type == EMSCRIPTEN_EVENT_KEYDOWN);
            }
            return editing != KeyCode::NONE ? EM_TRUE : EM_FALSE;
        }
        const int code = engineKeyCode(event->key);
        if (code == KeyCode::NONE) {
            return EM_FALSE;  // the browser's own keys stay the browser's
        }
        if (!event->repeat) {
            InputQueue::getInstance().pushKey(code, type == EMSCRIPTEN_EVENT_KEYDOWN);
        }
        return EM_TRUE;
    }

    static EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* self) {
        auto* events = static_cast<PageEvents*>(self);
        if (event->hidden) {
            // A hidden page has lost the player's attention as a minimised window has.
            events->focus(false);
            events->enterBackground();
        } else {
            events->enterForeground();
        }
        return EM_FALSE;
    }

    static EM_BOOL onFocus(int type, const EmscriptenFocusEvent*, void* self) {
        static_cast<PageEvents*>(self)->focus(type == EMSCRIPTEN_EVENT_FOCUS);
        return EM_FALSE;
    }

    // The browser took the WebGL context away (a reset of the graphics, too many pages
    // drawing): nothing can be drawn, so the game pauses as when the player looks away, and
    // the frame loop waits, its progress stored. Asking the browser to prevent its default lets
    // it give the context back; the page says so if it does not.
    static EM_BOOL onContextLost(int, const void*, void* self) {
        auto* events = static_cast<PageEvents*>(self);
        if (!events->m_contextLost) {
            events->m_contextLost = true;
            events->m_hooks.onFocusLost();
            Settings::getInstance().flush();
            qe_app_context_lost();
        }
        return EM_TRUE;
    }

    // The context is back, empty: the renderer, the textures and the text are made again and
    // the frames go on (the game stays paused until the player resumes it).
    static EM_BOOL onContextRestored(int, const void*, void* self) {
        auto* events = static_cast<PageEvents*>(self);
        if (events->m_contextLost) {
            events->m_contextLost = false;
            events->m_returned = true;
            Director::getInstance().graphicsContextRestored();
            qe_app_context_restored();
        }
        return EM_TRUE;
    }

    void enterBackground() {
        if (m_background) {
            return;
        }
        m_background = true;
        m_hooks.onEnterBackground();
        Settings::getInstance().flush();
    }

    void enterForeground() {
        if (!m_background) {
            return;
        }
        m_background = false;
        m_returned = true;
        m_hooks.onEnterForeground();
    }

    // The game hears of each change once, whatever the page repeats.
    void focus(bool gained) {
        if (gained == m_focused) {
            return;
        }
        m_focused = gained;
        if (gained) {
            m_hooks.onFocusGained();
        } else {
            m_hooks.onFocusLost();
        }
    }

    AppHooks& m_hooks;
    int m_firstFinger = 1;
    bool m_background = false;
    bool m_returned = false;
    bool m_focused = true;
    bool m_mouseDown = false;
    bool m_contextLost = false;
    std::map<long, int> m_fingers;
};

// The frame loop's state between animation frames.
struct Loop {
    AppHooks* hooks = nullptr;
    AppConfig config;
    FrameFeeder* feeder = nullptr;
    PageEvents* events = nullptr;
    unsigned long frame = 0;
    double lastFrameStart = 0.0;
    bool finished = false;
    /// Frames per animation frame: 0 holds the game where it is (a watched replay paused),
    /// 2 plays it twice as fast. The frames themselves are the same whatever the speed.
    int speed = 1;
};

Loop& loop() {
    static Loop l;
    return l;
}

// The last frame stays on the canvas (and the sounds already started play out); settings are
// written and the trace is complete.
void finish(Loop& l) {
    l.finished = true;
    emscripten_cancel_main_loop();
    Settings::getInstance().flush();
    Trace::getInstance().close();
    qe_app_done();
}

// One frame of the game; false when the run is over.
bool runFrame(Loop& l, bool draw) {
    Director& director = Director::getInstance();
    if (l.config.frames >= 0 && l.frame >= static_cast<unsigned long>(l.config.frames)) {
        return false;
    }
    const double workStart = platform::monotonicSeconds();
    if (l.feeder != nullptr) {
        l.feeder->beforeFrame(l.frame);
    }
    LateResources::getInstance().runArrived();
    director.setDrawingEnabled(draw);
    const double frameStart = platform::monotonicSeconds();
    double dt = l.config.fixedDt;
    if (dt <= 0.0) {
        dt = std::clamp(frameStart - l.lastFrameStart, 0.0, MAX_WALL_CLOCK_DT);
    }
    if (l.feeder != nullptr) {
        dt = l.feeder->frameTime(l.frame, dt);  // a recorder notes it
    }
    l.lastFrameStart = frameStart;
    director.mainLoop(float(dt));
    // As on the desktop, the pictures not drawn yet are decoded one a frame after the first,
    // once the page has them all.
    if (!l.config.fast && l.frame > 0 && LateResources::getInstance().isComplete()) {
        TextureCache::getInstance().decodeOnePending();
    }
    qe_app_frame((platform::monotonicSeconds() - workStart) * 1000.0, draw ? 1 : 0);
    ++l.frame;
    if (director.isEndRequested()) {
        Trace::getInstance().emit("exit");
        return false;
    }
    return true;
}

void animationFrame(void*) {
    Loop& l = loop();
    if (l.finished || l.events->isInBackground() || l.events->isContextLost()) {
        return;
    }
    if (l.events->takeReturn()) {
        l.lastFrameStart = platform::monotonicSeconds() - Director::getInstance().getAnimationInterval();
    }
    if (!l.config.fast) {
        for (int i = 0; i < l.speed; ++i) {
            if (!runFrame(l, i + 1 == l.speed)) {
                finish(l);
                return;
            }
        }
        return;
    }
    // Fast: frames are updated back to back; the last one of each animation frame (and the
    // run's very last) is drawn, so the page shows where the game is.
    const double until = platform::monotonicSeconds() + FAST_FRAME_BUDGET;
    for (;;) {
        const bool last = l.config.frames >= 0 && l.frame + 1 >= static_cast<unsigned long>(l.config.frames);
        const bool timeUp = platform::monotonicSeconds() >= until;
        if (!runFrame(l, last || timeUp)) {
            finish(l);
            return;
        }
        if (last || timeUp) {
            return;
        }
    }
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void qe_app_set_speed(int framesPerAnimationFrame) {
    loop().speed = std::clamp(framesPerAnimationFrame, 0, 4);
}

void platform::shutdownEngine() {
    Settings::getInstance().flush();
    Director::getInstance().shutdown();
    AudioPlayer::getInstance().close();
    Trace::getInstance().close();
}

// The page stays until the player closes its tab.
bool canEndApplication() { return false; }

int runApplication(AppHooks& hooks, const AppConfig& config, FrameFeeder* feeder) {
    if (!config.tracePath.empty() && !Trace::getInstance().open(config.tracePath)) {
        std::fprintf(stderr, "quintavo: cannot write the trace to %s\n", config.tracePath.c_str());
        return 2;
    }
    FileUtils& files = FileUtils::getInstance();
    files.setResourceDirectory(config.assetsDir);
    const std::string dataDir = config.dataDir.empty() ? files.getWritablePath() : config.dataDir;
    Settings::getInstance().open(dataDir);

    Director& director = Director::getInstance();
    GLContextAttrs attrs;
    GLView* view = GLView::create("Quintavo", attrs);
    if (view == nullptr) {
        platform::shutdownEngine();
        return 1;
    }
    director.setOpenGLView(view);

    // A lost WebGL context takes the textures with it: the text's pixels are kept to upload
    // them again (pictures are decoded again from their files).
    Texture2D::setKeepsPixels(true);
    AudioPlayer::getInstance().open(config.mute);
    // Pictures are decoded when first drawn, as on the desktop: the first frame waits only for
    // what it shows, and a picture still on its way to the page is a texture already (its size
    // from the page's index), decoded once it has arrived and is drawn.
    TextureCache::getInstance().setDecodeOnFirstDraw(true);
    // A frame that would draw what the canvas already shows is skipped: the page then keeps
    // presenting the last drawn one. A resized canvas changes the frame's size, so it is drawn.
    director.setSkipsUnchangedFrames(true);
    hooks.onLaunch();

    static PageEvents events(hooks);
    events.listen();
    Loop& l = loop();
    l.hooks = &hooks;
    l.config = config;
    l.feeder = feeder;
    l.events = &events;
    l.lastFrameStart = platform::monotonicSeconds() - director.getAnimationInterval();
    // The page's animation frames drive the loop; this returns at once and the game goes on
    // after main has returned.
    emscripten_set_main_loop_arg(animationFrame, nullptr, 0, false);
    return 0;
}

}  // namespace qe
