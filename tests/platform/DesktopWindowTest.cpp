// The desktop host's window, driven the way a player drives it: SDL's own events go through the
// host's event pump, its pixel mapping and the game's touch path. The run is headless (the
// offscreen driver), so the window can be resized but nothing of it is seen.
#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "FrameSteps.h"
#include "HeadlessEngine.h"
#include "framework/ITEButton.h"
#include "mygame/screens/MenuGame.h"
#include "mygame/shell/QuintavoApp.h"
#include "qe/Application.h"
#include "qe/Director.h"
#include "qe/GLView.h"
#include "qe/Scene.h"

namespace {

using qetest::FrameSteps;
using qetest::pushWindowEvent;
using qetest::sdlWindow;

// The game with its focus hooks counted.
class CountingApp : public QuintavoApp {
public:
    void onFocusLost() override {
        ++focusLost;
        QuintavoApp::onFocusLost();
    }
    void onFocusGained() override { ++focusGained; }

    int focusLost = 0;
    int focusGained = 0;
};

void pushMouse(Uint32 type, int x, int y) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.windowID = SDL_GetWindowID(sdlWindow());
        event.motion.x = x;
        event.motion.y = y;
    } else {
        event.button.windowID = SDL_GetWindowID(sdlWindow());
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
    }
    SDL_PushEvent(&event);
}

MenuGame* runningMenu() {
    return dynamic_cast<MenuGame*>(qe::Director::getInstance().getRunningScene());
}

// Where a design point of a 540 x 960 design shows in a window of w x h pixels: scaled by one
// factor until the design fits whole, centred (y down from the window's top).
SDL_Point expectedPixel(float x, float y, int w, int h) {
    const float scale = std::min(float(w) / 540.0f, float(h) / 960.0f);
    const float left = (float(w) - 540.0f * scale) / 2.0f;
    const float top = (float(h) - 960.0f * scale) / 2.0f;
    return SDL_Point{int(left + x * scale + 0.5f), int(top + (960.0f - y) * scale + 0.5f)};
}

struct WindowCase {
    int width;
    int height;
};

}  // namespace

// A click at the centre of a button's picture presses it in windows of any shape the
// player may give the game; the design stays 540 x 960 and the frame is letterboxed into the
// window. Then: focus changes reach the game once each, and the play button starts a game.
TEST(DesktopWindowTest, ClickOnAButtonPressesItAtAnyWindowSizeAndFocusReachesTheGame) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    qe::AppConfig config = qetest::windowConfig(true, qetest::makeTempDir());

    CountingApp app;
    app.setStartScene("menu");
    FrameSteps steps;
    // The menu's intro ends after about 1.1 s.
    unsigned long frame = 90;
    const WindowCase windows[] = {{540, 960}, {1080, 1920}, {960, 540}, {300, 300}};
    for (const WindowCase& window : windows) {
        const std::string name =
            std::to_string(window.width) + " x " + std::to_string(window.height);
        auto centre = std::make_shared<SDL_Point>();
        steps.at(frame, [window, centre, name] {
            SDL_SetWindowSize(sdlWindow(), window.width, window.height);
            const qe::Size frameSize = qe::Director::getInstance().getOpenGLView()->getFrameSize();
            EXPECT_EQ(frameSize.width, float(window.width)) << name;
            EXPECT_EQ(frameSize.height, float(window.height)) << name;
            MenuGame* menu = runningMenu();
            ASSERT_NE(menu, nullptr);
            // The help button, in a corner: far from the centre on both axes, so a wrong
            // scale or offset misses it.
            ITEButton* help = menu->getButton(MenuGame::BTN_HELP);
            EXPECT_FALSE(help->isFrameDisplayed(help->getPressedFrame())) << name;
            const qe::Size size = help->getContentSize();
            const qe::Vec2 world =
                help->convertToWorldSpace(qe::Vec2(size.width / 2, size.height / 2));
            *centre = expectedPixel(world.x, world.y, window.width, window.height);
            pushMouse(SDL_MOUSEBUTTONDOWN, centre->x, centre->y);
        });
        steps.at(frame + 1, [name] {
            ITEButton* help = runningMenu()->getButton(MenuGame::BTN_HELP);
            EXPECT_TRUE(help->isFrameDisplayed(help->getPressedFrame())) << name;
            // Sliding off and lifting there cancels the press.
            pushMouse(SDL_MOUSEMOTION, 1, 1);
            pushMouse(SDL_MOUSEBUTTONUP, 1, 1);
        });
        steps.at(frame + 2, [name] {
            ASSERT_NE(runningMenu(), nullptr) << name;
            ITEButton* help = runningMenu()->getButton(MenuGame::BTN_HELP);
            EXPECT_FALSE(help->isFrameDisplayed(help->getPressedFrame())) << name;
        });
        frame += 3;
    }

    // Window systems may repeat a focus change; the game hears of each change once.
    steps.at(frame, [] {
        pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    });
    steps.at(frame + 1, [&app] {
        EXPECT_EQ(app.focusLost, 1);
        EXPECT_EQ(app.focusGained, 0);
        pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    });
    // A real click on the play button of the last (300 x 300) window starts a game, which hears
    // of the next focus loss.
    steps.at(frame + 2, [&app] {
        EXPECT_EQ(app.focusGained, 1);
        const SDL_Point centre = expectedPixel(270, 350, 300, 300);
        pushMouse(SDL_MOUSEBUTTONDOWN, centre.x, centre.y);
        pushMouse(SDL_MOUSEBUTTONUP, centre.x, centre.y);
    });
    std::string sceneAfterClick;
    steps.at(frame + 3, [&sceneAfterClick] {
        sceneAfterClick = runningMenu() != nullptr ? "MenuGame" : "another";
        pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    });
    config.frames = long(frame + 5);

    EXPECT_EQ(qe::runApplication(app, config, &steps), 0);
    EXPECT_EQ(sceneAfterClick, "another");
    EXPECT_EQ(app.focusLost, 2);
}
