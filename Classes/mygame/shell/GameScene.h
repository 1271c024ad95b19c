#pragma once

#include <memory>
#include <vector>

#include "framework/IScenePattern.h"
#include "framework/ITETouchCallback.h"
#include "framework/SpriteFrameList.h"
#include "mygame/shell/ScreenLayout.h"
#include "qe/Vec2.h"

class GameMapController;
class ITEButton;
class KTBarShade;
class OnGameDialog;

namespace qe {
class Event;
class Sprite;
class Touch;
}  // namespace qe

/// The screen a game is played on: the background around the board, the board itself, the
/// camera, and the pause dialog toggled by the back key or the pause button in the top bar.
/// The tutorial's game also has a button that skips it. One per game; never reused.
class GameScene : public IScenePattern, public ITETouchCallback {
public:
    /// Ids of the scene's own buttons as registered with the touch layer.
    static constexpr int BTN_PAUSE = 1;
    static constexpr int BTN_SKIP = 2;
    /// How dark the board gets behind the pause dialog.
    static constexpr int DIM_OPACITY = 150;
    /// The top bar (its band, the scores, the clock) and the level emblem lie at this z-order
    /// in layer 3, over the board's effects (bursts, balls, bolts, score pictures) and under
    /// the tutorial's overlay: an effect flying up passes under the top bar.
    static constexpr int HUD_Z = 5;

    GameScene();
    ~GameScene() override;

    /// Puts the pictures a game frame draws one after another in one texture: the shared
    /// sheet, the particles, the top bar's and the pause dialog's pictures. Batches then break
    /// only where blending, a clip or an opaque background does, not at each picture (the
    /// dialog's four buttons were a draw call each). Called once at launch, before any of them
    /// is loaded (the menu draws the sheet and the sound and music buttons too).
    static void packPictures();

    /// The most recently constructed game scene (items, effects and dialogs reach the scene's
    /// layers through it).
    static GameScene* getInstance();

    /// Creates what the scene owns besides its nodes: the board controller and the pause dialog.
    void loadGame();
    /// Lays the scene out around the board; called once, right after construction.
    void createScene(bool tutorial);
    using IScenePattern::createScene;
    void unloadScene() override;

    /// Cuts the frame into pieces of at most 0.016 s for the camera and the board.
    void update(float dt) override;
    /// A ranked game seeds the general random source again as it starts to run: whatever the
    /// screen before drew in its last frame, the game's own draws begin at its seed.
    void onEnter() override;
    void onKeyReleased(int keyCode, qe::Event* event) override;

    /// Touches no touchable took go to the board, one touch at a time in list order.
    void onITETouchesBegan(const std::vector<qe::Touch*>& touches, qe::Event* event) override;
    void onITETouchesMoved(const std::vector<qe::Touch*>& touches, qe::Event* event) override;
    void onITETouchesEnded(const std::vector<qe::Touch*>& touches, qe::Event* event) override;
    void onITETouchesCancelled(const std::vector<qe::Touch*>& touches, qe::Event* event) override;

    void onPress(int id, float x, float y) override;
    void onRelease(int id, float x, float y) override;

    /// Freezes the game behind the pause dialog: the board's step and the updates and actions
    /// of everything in the scene but the dialog (effects, balls, score pictures, the curtain);
    /// a held chain is dropped.
    void pauseGame();
    /// Lets everything run again together.
    void resumeGame();
    bool isGamePaused() const { return gamePaused; }
    /// The window lost the focus: opens the pause dialog as the back key would (only opens).
    void onFocusLost();

    GameMapController* getBoard() const { return board.get(); }
    OnGameDialog* getPauseDialog() const { return pauseDialog; }

    /// The point exploding items' particles fly to in fever mode, in the board's layers (the
    /// game's 540 x 960 frame); z is handed on untouched.
    qe::Vec3* blackHole() const { return blackHolePoint.get(); }
    /// Where that point is seen, in the screen's coordinates: the level emblem. At 540 x 960
    /// the same point.
    qe::Vec2 blackHoleShown() const { return qe::Vec2(layout.boardX(), layout.emblemY()); }
    /// The layer the board's own nodes of screen layer `index` go in: for layers 0 to 3 a layer
    /// inside it that holds the game's 540 x 960 frame where the layout draws the board
    /// (ScreenLayout::gameShift higher); for the others the screen layer itself.
    qe::Layer* getBoardLayer(int index);
    /// Where the screen's parts go at this screen's size.
    const ScreenLayout& getLayout() const { return layout; }

    // Read access for tests and tools.
    qe::Sprite* getUpperBackground() const { return upperBackground; }
    qe::Sprite* getLowerBackground() const { return lowerBackground; }
    qe::Sprite* getHudBand() const { return hudBand; }
    ITEButton* getPauseButton() const { return pauseButton; }
    /// Only in the tutorial's game.
    ITEButton* getSkipButton() const { return skipButton; }
    /// The shade over the board while the pause dialog is open.
    qe::Sprite* getDim() const { return dim; }
    /// Darkens the letterbox bars with the pause and the end curtain.
    KTBarShade* getBarShade() const { return barShade; }
    bool isTutorial() const { return tutorial; }

private:
    /// The backdrop: the sky cut at the board's top edge, the top bar's band, the emblem's glow.
    void buildBackground();
    /// The pause button, the tutorial's skip button, and the shade the pause dialog brings.
    void buildControls();
    void dimBoard(bool on);
    void showPauseDialog();
    void togglePauseDialog();
    void setGamePaused(bool on);
    /// The board's layers, each over what the scene itself put in its screen layer.
    void buildBoardLayers();

    std::unique_ptr<GameMapController> board;
    std::unique_ptr<qe::Vec3> blackHolePoint;
    ScreenLayout layout;
    static constexpr int BOARD_LAYERS = 4;
    qe::Layer* boardLayers[BOARD_LAYERS] = {};
    OnGameDialog* pauseDialog = nullptr;

    qe::Sprite* upperBackground = nullptr;
    qe::Sprite* lowerBackground = nullptr;
    qe::Sprite* hudBand = nullptr;
    std::unique_ptr<SpriteFrameList> pauseFrames;
    std::unique_ptr<SpriteFrameList> skipFrames;
    ITEButton* pauseButton = nullptr;
    ITEButton* skipButton = nullptr;
    qe::Sprite* dim = nullptr;
    KTBarShade* barShade = nullptr;
    bool tutorial = false;
    bool gamePaused = false;
};
