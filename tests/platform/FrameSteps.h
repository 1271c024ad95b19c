#pragma once

// What the window tests share: steps of a test run at the start of chosen frames, and SDL
// events sent to the host's window.
#include <SDL.h>

#include <functional>
#include <map>
#include <string>

#include "qe/Application.h"
#include "qe/Director.h"
#include "qe/GLView.h"

namespace qetest {

// Runs a step of the test at the start of chosen frames (before the host reads SDL's events).
class FrameSteps : public qe::FrameFeeder {
public:
    void at(unsigned long frame, std::function<void()> step) { m_steps[frame] = std::move(step); }
    void beforeFrame(unsigned long frame) override {
        const auto found = m_steps.find(frame);
        if (found != m_steps.end()) {
            found->second();
        }
    }

private:
    std::map<unsigned long, std::function<void()>> m_steps;
};

// A 540 x 960 run at 60 frames a second, muted, with a fresh data folder and the source
// tree's resources.
inline qe::AppConfig windowConfig(bool headless, const std::string& dataDir) {
    qe::AppConfig config;
    config.headless = headless;
    config.width = 540;
    config.height = 960;
    config.sizeGiven = true;
    config.fixedDt = 1.0 / 60;
    config.mute = true;
    config.dataDir = dataDir;
    config.assetsDir = QUINTAVO_SOURCE_DIR "/Resources";
    return config;
}

inline SDL_Window* sdlWindow() {
    return static_cast<SDL_Window*>(
        qe::Director::getInstance().getOpenGLView()->getPlatformHandle());
}

inline void pushWindowEvent(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(sdlWindow());
    event.window.event = what;
    SDL_PushEvent(&event);
}

}  // namespace qetest
