#include "mygame/shell/GameScene.h"

#include "framework/ITECamera.h"
#include "mygame/shell/GameManager.h"
#include "mygame/shell/LogUtils.h"
#include "qe/KeyCode.h"
#include "qe/Layer.h"
#include "qe/Scheduler.h"
#include "qe/Sprite.h"
#include "qe/Texture2D.h"
#include "qe/TextureCache.h"
#include "qe/Trace.h"

namespace {
GameScene* s_instance = nullptr;

// Longest time step the camera and the board are advanced by.
constexpr double MAX_STEP = 0.016;
// Rows of the background picture that frame the top of the board.
constexpr float UPPER_ROWS = 308.0f;
// From the board's centre up to the seam of the two background halves (the board's top edge).
constexpr float SEAM_ABOVE_CENTRE = 242.0f;
}  // namespace

GameScene::GameScene()
{
    s_instance = this;
    GameManager* manager = GameManager::getInstance();
    const float w = manager->getScreenWidth();
    const float h = manager->getScreenHeight();
    blackHolePoint = std::make_unique<qe::Vec3>(w / 2, 2 * (h - 540) / 3 + 520, 68000.0f);
    scheduleUpdate();
    loadGame();
}

GameScene::~GameScene()
{
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

GameScene* GameScene::getInstance()
{
    return s_instance;
}

void GameScene::loadGame()
{
    createBoardController();
    createPauseDialog();
}

void GameScene::createScene(bool tutorialGame)
{
    tutorial = tutorialGame;
    GameManager* manager = GameManager::getInstance();
    const float w = manager->getScreenWidth();
    const float h = manager->getScreenHeight();

    buildPauseDialog(w / 2, h / 2);

    const float cx = w / 2;
    const float cy = (h - 540) / 3 + 270;
    const float seam = cy + SEAM_ABOVE_CENTRE;

    // The picture is cut at the board's top edge: the upper part is drawn above the items, so
    // items falling in from above stay hidden until they pass the seam.
    qe::Texture2D* texture = qe::TextureCache::getInstance().addImage("backgroundVer3.jpg");
    const float textureHeight = texture ? static_cast<float>(texture->getPixelsHigh()) : 0.0f;

    upperBackground = qe::Sprite::createWithTexture(texture, qe::Rect(0, 0, 540, UPPER_ROWS));
    getLayer(2)->addChild(upperBackground);
    upperBackground->setPosition(cx, seam + upperBackground->getBoundingBox().size.height / 2);

    lowerBackground = qe::Sprite::createWithTexture(
        texture, qe::Rect(0, UPPER_ROWS, 540, textureHeight - UPPER_ROWS));
    getLayer(0)->addChild(lowerBackground);
    lowerBackground->setPosition(cx, seam - lowerBackground->getBoundingBox().size.height / 2);

    buildBoard(tutorialGame, cx, cy);

    qe::Trace::getInstance().emit("game", {{"tutorial", qe::Trace::boolean(tutorialGame)}});
}

void GameScene::unloadScene() {}

void GameScene::update(float dt)
{
    float rest = dt;
    while (rest > MAX_STEP) {
        getCamera()->update(static_cast<float>(MAX_STEP));
        updateBoard(static_cast<float>(MAX_STEP));
        rest -= static_cast<float>(MAX_STEP);
    }
    getCamera()->update(rest);
    updateBoard(rest);
}

void GameScene::onKeyReleased(int keyCode, qe::Event*)
{
    LogUtils::log("GameScene", "keyCode %d ", keyCode);
    if (keyCode == qe::KeyCode::BACK) {
        togglePauseDialog();
    }
    // Hardware keyboards only: run the game faster, or back at normal speed.
    qe::Scheduler& scheduler = qe::Scheduler::getInstance();
    if (keyCode == qe::KeyCode::SPEED_RESET) {
        scheduler.setTimeScale(1.0f);
    } else if (keyCode == qe::KeyCode::SPEED_UP) {
        scheduler.setTimeScale(scheduler.getTimeScale() * 1.1f);
    }
}

// Opens the pause dialog.
void GameScene::onFocusLost() {}

void GameScene::createBoardController() {}

void GameScene::createPauseDialog() {}

void GameScene::buildPauseDialog(float, float) {}

void GameScene::buildBoard(bool, float, float) {}

void GameScene::updateBoard(float) {}

void GameScene::togglePauseDialog() {}
