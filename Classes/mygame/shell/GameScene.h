#pragma once

#include <memory>

#include "framework/IScenePattern.h"
#include "qe/Vec2.h"

class GameMapController;
class OnGameDialog;

namespace qe {
class Event;
class Sprite;
}  // namespace qe

/// The screen a game is played on: the background around the board, the board itself, the
/// camera, and the pause dialog toggled by the back key. One per game; never reused.
class GameScene : public IScenePattern {
public:
    GameScene();
    ~GameScene() override;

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
    void onKeyReleased(int keyCode, qe::Event* event) override;
    /// The window lost the focus: opens the pause dialog.
    void onFocusLost();

    /// The point exploding items' particles fly to in fever mode; z is handed on untouched.
    qe::Vec3* blackHole() const { return blackHolePoint.get(); }

    // Read access for tests and tools.
    qe::Sprite* getUpperBackground() const { return upperBackground; }
    qe::Sprite* getLowerBackground() const { return lowerBackground; }
    bool isTutorial() const { return tutorial; }

private:
    // The board and the pause dialog are separate pieces of the game; until they are built the
    // scene shows its background and takes the time-scale keys only.
    void createBoardController();
    void createPauseDialog();
    void buildPauseDialog(float x, float y);
    void buildBoard(bool tutorialGame, float cx, float cy);
    void updateBoard(float dt);
    void togglePauseDialog();

    GameMapController* board = nullptr;
    std::unique_ptr<qe::Vec3> blackHolePoint;
    OnGameDialog* pauseDialog = nullptr;

    qe::Sprite* upperBackground = nullptr;
    qe::Sprite* lowerBackground = nullptr;
    bool tutorial = false;
};
