#pragma once

#include <string>

#include "mygame/shell/RankedGame.h"
#include "qe/Application.h"

/// The game's launch and life-cycle hooks.
class QuintavoApp : public qe::AppHooks {
public:
    static constexpr float DESIGN_WIDTH = 540.0f;
    static constexpr double FRAME_INTERVAL = 1.0 / 60.0;

    QuintavoApp();

    /// The screen to show instead of the splash ("" for the splash; the command line's --scene).
    void setStartScene(const std::string& name);
    const std::string& getStartScene() const { return m_startScene; }
    /// The ranked game a ranked start scene plays, its seeds set (those of a challenge come
    /// from the server or a replay's header). A ranked scene without one opens the menu.
    void setStartRanked(const RankedGame& game) { m_startRanked = game; }

    /// Seeds the general random source from the local time, opens the view if there is none,
    /// sets the design resolution (540 wide, the height from the view's aspect ratio; a window
    /// resized later shows it whole with bars) and 60 frames per second, installs the
    /// desktop host unless one is installed, then shows the first screen.
    void onLaunch() override;
    /// The frame loop stops in the background and starts again in the foreground; the music
    /// is left alone.
    void onEnterBackground() override;
    void onEnterForeground() override;
    /// The player switched to another window: a running game pauses as on the back key.
    void onFocusLost() override;

private:
    /// The splash, or the screen asked for with setStartScene.
    void runFirstScene();

    std::string m_startScene;
    RankedGame m_startRanked;
};
