#include "qe/Application.h"

#include <SDL.h>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "Platform.h"
#include "qe/AudioPlayer.h"
#include "qe/Director.h"
#include "qe/FileUtils.h"
#include "qe/GLView.h"
#include "qe/InputQueue.h"
#include "qe/KeyCode.h"
#include "qe/ScreenCapture.h"
#include "qe/TextInput.h"
#include "qe/Settings.h"
#include "qe/Texture2D.h"
#include "qe/TextureCache.h"
#include "qe/Trace.h"
#include "qe/WindowMemory.h"

// The desktop host: brings the services up, translates SDL's events into the engine's input
// queue and runs the frame loop. All SDL event handling of the engine lives in this file.

namespace qe {

namespace {

// A wall-clock frame longer than this (a stalled window, a debugger) counts as this long, so the
// game never jumps ahead by seconds at once.
constexpr double MAX_WALL_CLOCK_DT = 0.25;

int engineKeyCode(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK:
            return KeyCode::BACK;
        case SDLK_PLUS:
        case SDLK_EQUALS:
        case SDLK_KP_PLUS:
            return KeyCode::SPEED_UP;
        case SDLK_0:
        case SDLK_KP_0:
            return KeyCode::SPEED_RESET;
        default:
            return KeyCode::NONE;
    }
}

// While text input is on, only the editing keys are keys: characters, digits and '+' come as
// text (SDL_TEXTINPUT), Backspace takes a character back, Enter confirms; Escape is still back.
int editingKeyCode(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::BACK;
        case SDLK_BACKSPACE:
            return KeyCode::ERASE;
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER:
            return KeyCode::ENTER;
        default:
            return KeyCode::NONE;
    }
}

}  // namespace

namespace platform {

void setTextInput(bool on) {
    // A headless run has no window to type into: its text comes from input scripts.
    if (getViewRequest().headless || SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return;
    }
    if (on) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

}  // namespace platform

namespace {

// SDL's events, turned into the engine's touches and keys and the app's life cycle.
class EventPump {
public:
    enum class Result { Continue, Quit };

    EventPump(AppHooks& hooks, bool liveInput) : m_hooks(hooks), m_liveInput(liveInput) {}

    bool isInBackground() const { return m_background; }

    Result pump() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (handle(event) == Result::Quit) {
                return Result::Quit;
            }
        }
        return Result::Continue;
    }

    // While minimised nothing runs; wait for the window to come back (or the app to quit).
    Result waitWhileInBackground() {
        while (m_background) {
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, 200) && handle(event) == Result::Quit) {
                return Result::Quit;
            }
        }
        return Result::Continue;
    }

private:
    Result handle(const SDL_Event& event) {
        if (event.type == SDL_QUIT) {
            return Result::Quit;
        }
        if (event.type == SDL_WINDOWEVENT && losesPicture(event.window.event)) {
            Director::getInstance().invalidateFrame();
        }
        if (m_liveInput) {
            handleInput(event);
        } else if (event.type == SDL_WINDOWEVENT) {
            // Nothing reaches the game, but a minimised window still draws nothing until it is
            // back.
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                m_background = true;
            } else if (event.window.event == SDL_WINDOWEVENT_RESTORED) {
                m_background = false;
            }
        }
        return Result::Continue;
    }

    // After these the window may not show the last frame any more (uncovered, resized, back
    // from a minimised or hidden state), so the next one is drawn even if nothing changed.
    static bool losesPicture(Uint8 windowEvent) {
        switch (windowEvent) {
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESIZED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                return true;
            default:
                return false;
        }
    }

    void handleInput(const SDL_Event& event) {
        switch (event.type) {
            case SDL_APP_WILLENTERBACKGROUND:
                enterBackground();
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                enterForeground();
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    enterBackground();
                } else if (event.window.event == SDL_WINDOWEVENT_RESTORED) {
                    enterForeground();
                } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                           event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    focus(event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                mouseButton(event.button);
                break;
            case SDL_MOUSEMOTION:
                mouseMotion(event.motion);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                finger(event.tfinger);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                key(event.key);
                break;
            case SDL_TEXTINPUT:
                // SDL turns its text input on by itself at the start: text counts only while
                // the game asked for it.
                if (TextInput::isActive()) {
                    InputQueue::getInstance().pushText(event.text.text);
                }
                break;
            default:
                break;
        }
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
        m_hooks.onEnterForeground();
    }

    // The game hears of each change once, whatever the window system repeats.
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

    static GLView* view() { return Director::getInstance().getOpenGLView(); }

    static void pushTouch(InputQueue::Kind kind, int id, float px, float py) {
        GLView* glView = view();
        if (glView == nullptr) {
            return;
        }
        InputQueue::getInstance().pushTouches(kind, {{id, glView->convertPixelToDesign(px, py)}});
    }

    // The left mouse button is touch 0. Mouse events SDL makes up from touches are ignored: the
    // finger events themselves arrive as well.
    void mouseButton(const SDL_MouseButtonEvent& button) {
        if (button.button != SDL_BUTTON_LEFT || button.which == SDL_TOUCH_MOUSEID) {
            return;
        }
        if (button.type == SDL_MOUSEBUTTONDOWN && !m_mouseDown) {
            m_mouseDown = true;
            pushTouch(InputQueue::Kind::TouchesBegan, 0, float(button.x), float(button.y));
        } else if (button.type == SDL_MOUSEBUTTONUP && m_mouseDown) {
            m_mouseDown = false;
            pushTouch(InputQueue::Kind::TouchesEnded, 0, float(button.x), float(button.y));
        }
    }

    void mouseMotion(const SDL_MouseMotionEvent& motion) {
        if (m_mouseDown && motion.which != SDL_TOUCH_MOUSEID) {
            pushTouch(InputQueue::Kind::TouchesMoved, 0, float(motion.x), float(motion.y));
        }
    }

    // Fingers are touches 1, 2, ...: each new finger takes the smallest id not in use.
    void finger(const SDL_TouchFingerEvent& finger) {
        GLView* glView = view();
        if (glView == nullptr) {
            return;
        }
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(static_cast<SDL_Window*>(glView->getPlatformHandle()), &w, &h);
        const float px = finger.x * float(w);
        const float py = finger.y * float(h);
        auto found = m_fingers.find(finger.fingerId);
        if (finger.type == SDL_FINGERDOWN) {
            if (found != m_fingers.end()) {
                return;
            }
            int id = 1;
            while (std::any_of(m_fingers.begin(), m_fingers.end(),
                               [id](const auto& entry) { return entry.second == id; })) {
                ++id;
            }
            m_fingers[finger.fingerId] = id;
            pushTouch(InputQueue::Kind::TouchesBegan, id, px, py);
            return;
        }
        if (found == m_fingers.end()) {
            return;
        }
        const int id = found->second;
        if (finger.type == SDL_FINGERMOTION) {
            pushTouch(InputQueue::Kind::TouchesMoved, id, px, py);
        } else {
            m_fingers.erase(found);
            pushTouch(InputQueue::Kind::TouchesEnded, id, px, py);
        }
    }

    static void key(const SDL_KeyboardEvent& key) {
        if (key.repeat != 0) {
            return;
        }
        if (isFullscreenToggle(key)) {
            if (key.type == SDL_KEYDOWN && view() != nullptr) {
                view()->setFullscreen(!view()->isFullscreen());
            }
            return;
        }
        const int code = TextInput::isActive() ? editingKeyCode(key.keysym.sym) : engineKeyCode(key.keysym.sym);
        if (code != KeyCode::NONE) {
            InputQueue::getInstance().pushKey(code, key.type == SDL_KEYDOWN);
        }
    }

    // F11, or Alt+Enter: the window's own keys, never the game's.
    static bool isFullscreenToggle(const SDL_KeyboardEvent& key) {
        const SDL_Keycode sym = key.keysym.sym;
        return sym == SDLK_F11 ||
               ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT) != 0);
    }

    AppHooks& m_hooks;
    const bool m_liveInput;
    bool m_background = false;
    // Assumed at the start, so the first loss is reported and a first gain is not.
    bool m_focused = true;
    bool m_mouseDown = false;
    std::map<SDL_FingerID, int> m_fingers;
};

// The screenshots the command line asked for, and what became of them.
class Screenshots {
public:
    explicit Screenshots(const std::vector<AppConfig::Screenshot>& requests)
        : m_requests(requests) {}

    // Returns whether a screenshot of this frame was asked for.
    bool requestFor(unsigned long frame) {
        bool requested = false;
        for (const AppConfig::Screenshot& shot : m_requests) {
            if (shot.frame >= 0 && static_cast<unsigned long>(shot.frame) == frame) {
                requested = true;
                ScreenCapture::getInstance().captureNextFrame(
                    shot.path, [this](bool ok, const std::string& path) {
                        ++m_answered;
                        if (!ok) {
                            ++m_failed;
                            std::fprintf(stderr, "quintavo: cannot save the screenshot %s\n",
                                         path.c_str());
                        }
                    });
            }
        }
        return requested;
    }

    // Every screenshot asked for must exist at the end: a failed save or a frame never drawn
    // (the app ended first) is an error of the run.
    bool allSaved() const {
        const std::size_t notTaken = m_requests.size() - std::min(m_requests.size(), m_answered);
        if (notTaken > 0) {
            std::fprintf(stderr,
                         "quintavo: %zu screenshot(s) not taken: their frames were never "
                         "drawn\n",
                         notTaken);
        }
        return m_failed == 0 && notTaken == 0;
    }

private:
    const std::vector<AppConfig::Screenshot>& m_requests;
    std::size_t m_answered = 0;
    std::size_t m_failed = 0;
};

// The window's size and fullscreen state from the last run, applied once the game has set
// its design resolution from the size the window opened with (so a window left in another
// shape letterboxes the same design instead of changing it). Headless runs neither read nor
// write it.
class RememberedWindow {
public:
    RememberedWindow(const AppConfig& config, const std::string& dataDir)
        : m_dataDir(config.headless ? std::string() : dataDir) {
        m_restore =
            !config.headless && !config.sizeGiven && WindowMemory::load(m_dataDir, m_memory);
    }

    // The window waits hidden until it has its remembered size.
    bool opensHidden() const { return m_restore; }

    void apply(GLView& view) const {
        if (!m_restore) {
            return;
        }
        view.setWindowedSize(m_memory.width, m_memory.height);
        view.setFullscreen(m_memory.fullscreen);
        SDL_ShowWindow(static_cast<SDL_Window*>(view.getPlatformHandle()));
    }

    void save(const GLView* view) const {
        if (m_dataDir.empty() || view == nullptr) {
            return;
        }
        const Size size = view->getWindowedSize();
        WindowMemory memory;
        memory.width = int(size.width);
        memory.height = int(size.height);
        memory.fullscreen = view->isFullscreen();
        if (memory.width > 0 && memory.height > 0 && !memory.save(m_dataDir)) {
            std::fprintf(stderr, "quintavo: cannot save the window size in %s\n",
                         m_dataDir.c_str());
        }
    }

private:
    std::string m_dataDir;
    WindowMemory m_memory;
    bool m_restore = false;
};

void sleepUntil(double deadline) {
    const double remaining = deadline - platform::monotonicSeconds();
    if (remaining > 0.0) {
        SDL_Delay(Uint32(remaining * 1000.0));
    }
}

#if defined(__SANITIZE_ADDRESS__)
// The leak checker runs at exit and must see which library a leak comes from. SDL unloads the
// GL driver it loaded on the fly together with the last window, after which the driver's own
// leaks show up as "<unknown module>" and cannot be told apart from ours; so in sanitizer
// builds every library stays loaded until the process ends.
void keepLibrariesLoadedUntilExit() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD);
            }
            return 0;
        },
        nullptr);
}
#else
void keepLibrariesLoadedUntilExit() {}
#endif

}  // namespace

void platform::shutdownEngine() {
    keepLibrariesLoadedUntilExit();
    Settings::getInstance().flush();
    Director::getInstance().shutdown();
    AudioPlayer::getInstance().close();
    Trace::getInstance().close();
    SDL_Quit();
}

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeakChecked = true;
#else
constexpr bool kLeakChecked = false;
#endif

// The end of a run the process exits right after: what is read later is finished (the
// settings and the trace on disk, the sound device's last samples played or recorded); the
// rest, a few thousand frees, the GL context's teardown and the unloading of the driver, is
// left to the exit.
void finishBeforeExit() {
    Settings::getInstance().flush();
    AudioPlayer::getInstance().close();
    Trace::getInstance().close();
}

}  // namespace

bool canEndApplication() { return true; }

void exitProcess(int status) {
    if (kLeakChecked) {
        platform::shutdownEngine();
        std::exit(status);
    }
    std::fflush(nullptr);
    std::_Exit(status);
}

int runApplication(AppHooks& hooks, const AppConfig& config, FrameFeeder* feeder) {
    // Nothing is heard from a muted run or a headless one, so neither opens an audio device
    // (the trace's sound and music lines do not depend on it), unless the environment names an
    // audio driver for a headless run: the sound tests record the mix through "disk".
    const char* audioDriver = std::getenv("SDL_AUDIODRIVER");
    const bool openAudio =
        !config.mute && (!config.headless || (audioDriver != nullptr && *audioDriver != '\0'));
    if (!config.headless && !config.desktopId.empty()) {
        // Read by SDL when it makes the window; a value in the environment is kept.
        setenv("SDL_VIDEO_X11_WMCLASS", config.desktopId.c_str(), 0);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", config.desktopId.c_str(), 0);
    }
    // Touches and the mouse stay apart: the mouse is touch 0, fingers are 1 and up.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "quintavo: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    if (!config.tracePath.empty() && !Trace::getInstance().open(config.tracePath)) {
        std::fprintf(stderr, "quintavo: cannot write the trace to %s\n", config.tracePath.c_str());
        SDL_Quit();
        return 2;
    }
    FileUtils& files = FileUtils::getInstance();
    files.setResourceDirectory(config.assetsDir);
    const std::string dataDir = config.dataDir.empty() ? files.getWritablePath() : config.dataDir;
    // A run given its data folder, and every headless run (tests, tools), leaves the user's
    // pictures and cache folders alone, the GL driver's shader cache included.
    const std::string writeFolder = config.writeFolder.value_or(
        !config.dataDir.empty() || config.headless ? dataDir : std::string());
    if (!writeFolder.empty()) {
        files.keepWritesIn(writeFolder);
        setenv("XDG_CACHE_HOME", files.getCachePath().c_str(), 1);
    }
    Settings::getInstance().open(dataDir);
    const RememberedWindow remembered(config, dataDir);
    platform::ViewRequest request;
    request.width = config.width;
    request.height = config.height;
    request.headless = config.headless;
    request.fitToDisplay = !config.headless && !config.sizeGiven;
    request.startHidden = remembered.opensHidden();
    request.withoutContext = config.headless && config.fast && config.screenshots.empty();
    Texture2D::setSizesOnly(request.withoutContext);
    platform::setViewRequest(request);

    // The host opens the window itself, before anything else starts, so a missing display is
    // one clear message (the view's, pointing to --headless) rather than a game without a
    // screen. The launch hook finds the view in place.
    Director& director = Director::getInstance();
    GLContextAttrs attrs;
    GLView* view = GLView::create("Quintavo", attrs);
    if (view == nullptr) {
        if (config.headless) {
            std::fprintf(stderr, "quintavo: no offscreen GL context could be created\n");
        }
        platform::shutdownEngine();
        return 1;
    }
    director.setOpenGLView(view);
    // SDL starts its text input with the video; the game asks for it when it wants text.
    if (!config.headless) {
        platform::setTextInput(TextInput::isActive());
    }
    if (!config.iconPath.empty()) {
        view->setIcon(config.iconPath);
    }

    if (openAudio) {
        AudioPlayer::getInstance().open(config.mute);
    }
    // Pictures are decoded when first drawn: the first frame waits only for what it shows, and
    // a fast run decodes only what its screenshots show. A drawn run decodes the rest one
    // picture a frame after the first, so a later screen rarely waits for its pictures.
    TextureCache::getInstance().setDecodeOnFirstDraw(true);
    // A frame that would draw what is already shown (a paused game, a still menu) is skipped;
    // the loop still waits out the frame's interval, as a swap waiting for the display would.
    director.setSkipsUnchangedFrames(true);
    hooks.onLaunch();
    remembered.apply(*view);

    EventPump events(hooks, config.liveInput);
    Screenshots screenshots(config.screenshots);
    const bool sleepToInterval = !config.headless && !config.fast;
    double frameStart = platform::monotonicSeconds();
    double lastFrameStart = frameStart - director.getAnimationInterval();
    for (unsigned long frame = 0;; ++frame) {
        if (config.frames >= 0 && frame >= static_cast<unsigned long>(config.frames)) {
            break;
        }
        if (feeder != nullptr) {
            feeder->beforeFrame(frame);
        }
        if (events.pump() == EventPump::Result::Quit) {
            break;
        }
        if (events.isInBackground()) {
            if (events.waitWhileInBackground() == EventPump::Result::Quit) {
                break;
            }
            // The time spent minimised is not game time.
            lastFrameStart = platform::monotonicSeconds() - director.getAnimationInterval();
        }
        const bool shotRequested = screenshots.requestFor(frame);
        director.setDrawingEnabled(!config.fast || shotRequested);

        frameStart = platform::monotonicSeconds();
        double dt = config.fixedDt;
        if (dt <= 0.0) {
            dt = std::clamp(frameStart - lastFrameStart, 0.0, MAX_WALL_CLOCK_DT);
        }
        if (feeder != nullptr) {
            dt = feeder->frameTime(frame, dt);
        }
        lastFrameStart = frameStart;
        director.mainLoop(float(dt));
        if (!config.fast && frame > 0) {
            TextureCache::getInstance().decodeOnePending();
        }

        if (director.isEndRequested()) {
            Trace::getInstance().emit("exit");
            break;
        }
        if (sleepToInterval) {
            sleepUntil(frameStart + director.getAnimationInterval());
        }
    }

    const bool screenshotsOk = screenshots.allSaved();
    remembered.save(director.getOpenGLView());
    if (config.exitsAfterRun && !kLeakChecked) {
        finishBeforeExit();
    } else {
        platform::shutdownEngine();
    }
    return screenshotsOk ? 0 : 2;
}

}  // namespace qe
