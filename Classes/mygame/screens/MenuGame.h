#pragma once

#include <memory>

#include "framework/IScenePattern.h"
#include "framework/ITETouchCallback.h"
#include "framework/SpriteFrameList.h"
#include "qe/Vec2.h"

class AudioManager;
class ITEButton;
namespace qe {
class Label;
}
class ITESparkling;
class LightEffect;
class BoardPanel;
class TopScoresPanel;

namespace qe {
class Event;
class Node;
class Sprite;
}  // namespace qe

/// The title screen: background, the logo with its rays, shine and sparkles, the button panel
/// that slides up from below and the bottom bar with the switches. It starts games, calls the
/// host app's pages, switches music and sound, leaves the app on a double back press, and
/// preloads the game's background and sounds while the player looks at it.
class MenuGame : public IScenePattern, public ITETouchCallback {
public:
    /// Button ids as registered with the touch layer (1 is not used).
    enum ButtonId {
        BTN_PLAY = 0,
        BTN_SHARE = 2,
        BTN_HIGH_SCORE = 3,
        BTN_RATE = 4,
        BTN_MORE_GAMES = 5,
        BTN_MUSIC = 6,
        BTN_SOUND = 7,
        BTN_HELP = 8,
        BTN_DAILY = 9,
    };

    MenuGame();
    ~MenuGame() override;

    /// Loads the pictures and cuts the sheets.
    void loadScene();
    /// Cuts the frames the menu leaves in the frame cache for the game (the light effect's
    /// "lightEff0-2"); a start that skips the menu calls it instead.
    static void cacheGameFrames();
    /// Builds the screen and starts the intro animations and the per-frame update.
    void createMenuScene();
    void update(float delta) override;

    void onPress(int id, float x, float y) override;
    void onRelease(int id, float x, float y) override;
    void onKeyReleased(int keyCode, qe::Event* event) override;
    void showMenu();
    void buildDailyButton(float y);
    /// Plays today's board (the calendar day of the time the game reads).
    void playDaily();

    // Read access for tests and tools.
    ITEButton* getButton(int id) const;
    qe::Node* getButtonPanel() const { return buttonPanel; }
    qe::Node* getBottomBar() const { return bottomBar; }
    qe::Node* getLogoGroup() const { return logoGroup; }
    qe::Sprite* getShine() const { return shine; }
    const qe::Vec2& getPanelTarget() const { return panelTarget; }
    float getBackCounter() const { return backCounter; }
    /// "Press back again to exit", shown while a second back press leaves.
    qe::Node* getBackHint() const { return backHint; }
    /// The player's best score and level, at the top of the screen.
    qe::Label* getRecordLabel() const { return recordLabel; }
    int getSweepCount() const { return sweepCount; }
    /// The on or off pictures of the music (BTN_MUSIC) or sound (BTN_SOUND) switch.
    const SpriteFrameList* getSwitchFrames(int id, bool on) const;
    TopScoresPanel* getTopScores() const { return topScores; }
    BoardPanel* getBoardPanel() const { return boardPanel; }

private:
    void buildBackHint(float cx, float bottom);
    void buildRecordLine(float cx, float top);
    /// Shows or hides the hint as the back counter says.
    void updateBackHint();

    std::unique_ptr<SpriteFrameList> playFrames;
    std::unique_ptr<SpriteFrameList> settingFrames;
    std::unique_ptr<SpriteFrameList> shareFrames;
    std::unique_ptr<SpriteFrameList> highScoreFrames;
    std::unique_ptr<SpriteFrameList> rateFrames;
    std::unique_ptr<SpriteFrameList> moreGamesFrames;
    std::unique_ptr<SpriteFrameList> helpFrames;
    std::unique_ptr<SpriteFrameList> soundOnFrames;
    std::unique_ptr<SpriteFrameList> musicOnFrames;
    std::unique_ptr<SpriteFrameList> soundOffFrames;
    std::unique_ptr<SpriteFrameList> musicOffFrames;

    qe::Sprite* background = nullptr;
    qe::Node* logoGroup = nullptr;
    qe::Sprite* logo = nullptr;
    qe::Sprite* shine = nullptr;
    ITESparkling* sparkle = nullptr;
    LightEffect* lightRays = nullptr;
    std::unique_ptr<SpriteFrameList> lightFrames;

    ITEButton* playButton = nullptr;
    /// Today's ranked board, under the row of buttons below the play button.
    ITEButton* dailyButton = nullptr;
    std::unique_ptr<SpriteFrameList> dailyFrames;
    ITEButton* shareButton = nullptr;
    ITEButton* highScoreButton = nullptr;
    ITEButton* rateButton = nullptr;
    ITEButton* moreGamesButton = nullptr;
    ITEButton* helpButton = nullptr;
    ITEButton* soundButton = nullptr;
    ITEButton* musicButton = nullptr;
    qe::Node* buttonPanel = nullptr;
    qe::Node* bottomBar = nullptr;

    /// Hides the buttons of services the host lacks and centres the rest.
    void fitHostButtons();

    qe::Node* backHint = nullptr;
    qe::Label* recordLabel = nullptr;
    AudioManager* audio = nullptr;
    TopScoresPanel* topScores = nullptr;
    /// The online boards, when a score server was given (else nullptr).
    BoardPanel* boardPanel = nullptr;
    qe::Vec2 panelTarget;
    float backCounter = 0.0f;
    int sweepCount = 0;
};
