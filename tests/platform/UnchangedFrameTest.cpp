// A window does not draw again what it already shows: while the game is paused and nothing
// moves, no frame is swapped; an expose, a resize or a change on screen draws again. The test
// runs the desktop host in a window of whatever video driver the environment names (ctest
// runs it once on the offscreen driver and once in a real X window under Xvfb).
#include <SDL.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "FrameSteps.h"
#include "HeadlessEngine.h"
#include "mygame/shell/QuintavoApp.h"
#include "qe/Application.h"
#include "qe/Director.h"
#include "qe/GLView.h"

namespace {

using qetest::FrameSteps;
using qetest::pushWindowEvent;
using qetest::sdlWindow;

unsigned long swaps() {
    return qe::Director::getInstance().getOpenGLView()->getSwapCount();
}

void pushKey(SDL_Keycode key) {
    for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
        SDL_Event event{};
        event.type = type;
        event.key.windowID = SDL_GetWindowID(sdlWindow());
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        SDL_PushEvent(&event);
    }
}

}  // namespace

TEST(UnchangedFrameTest, APausedGameSwapsNothingUntilTheWindowOrTheGameChanges) {
    qe::AppConfig config = qetest::windowConfig(false, qetest::makeTempDir());

    QuintavoApp app;
    app.setStartScene("game");
    FrameSteps steps;
    // The board moves on its own: every frame is drawn.
    unsigned long atPause = 0;
    steps.at(20, [] { EXPECT_EQ(swaps(), 20u); });
    steps.at(30, [&atPause] {
        pushKey(SDLK_ESCAPE);
        atPause = swaps();
    });
    // The pause dialog has come in (within half a second) and stands still: nothing is swapped.
    unsigned long still = 0;
    steps.at(150, [&still] { still = swaps(); });
    steps.at(210, [&still] {
        EXPECT_EQ(swaps(), still);
        pushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    });
    // The uncovered window is drawn once, then nothing again.
    steps.at(211, [&still] { EXPECT_EQ(swaps(), still + 1); });
    steps.at(220, [&still] {
        EXPECT_EQ(swaps(), still + 1);
        SDL_SetWindowSize(sdlWindow(), 600, 900);
    });
    // A new size shows the same picture letterboxed another way: drawn once.
    steps.at(221, [&still] { EXPECT_EQ(swaps(), still + 2); });
    steps.at(230, [&still] {
        EXPECT_EQ(swaps(), still + 2);
        pushKey(SDLK_ESCAPE);  // the game goes on
    });
    // The dialog leaves and the board moves again: each frame is drawn.
    steps.at(290, [&still] { EXPECT_EQ(swaps(), still + 2 + 60); });
    config.frames = 291;

    EXPECT_EQ(qe::runApplication(app, config, &steps), 0);
    EXPECT_GT(still, atPause);
    EXPECT_GT(qe::Director::getInstance().getUnchangedFrames(), 100u);
}
