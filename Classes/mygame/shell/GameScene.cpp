#include "mygame/shell/GameScene.h"

#include "framework/ITEButton.h"
#include "framework/ITECamera.h"
#include "framework/KTBarShade.h"
#include "framework/SpriteUtils.h"
#include "mygame/gameScreen/GameMapController.h"
#include "mygame/screens/OnGameDialog.h"
#include "mygame/shell/AudioManager.h"
#include "mygame/shell/GameManager.h"
#include "mygame/shell/LogUtils.h"
#include "mygame/tutorial/GuideFog.h"
#include "qe/FadeTo.h"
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
// Rows of the background picture above the board's top edge: enough for the tallest screen
// and the camera's shake.
constexpr float UPPER_ROWS = 540.0f;
// From the board's centre up to the seam of the two background halves (the board's top edge).
constexpr float SEAM_ABOVE_CENTRE = 242.0f;
// The band's divider, in rows from the top of its picture.
constexpr float BAND_DIVIDER_ROW = 150.0f;
// The scene's buttons sit above the tutorial's fog and shake with the top bar.
constexpr int CONTROLS_LAYER = 4;
// The layer of the clock, the scores and the effects.
constexpr int HUD_LAYER = 3;
// The pause button in the top bar's right corner, the skip button in its left corner.
constexpr float PAUSE_FROM_RIGHT = 30.0f;
constexpr float PAUSE_SCALE = 0.62f;
constexpr float SKIP_FROM_LEFT = 42.0f;
constexpr float SKIP_SCALE = 0.7f;
constexpr float DIM_FADE = 0.2f;
// Above the clock, score and gauges of layer 3, under the tutorial's fog.
constexpr int EFFECTS_Z = 1;
}  // namespace

GameScene::GameScene()
{
    s_instance = this;
    GameManager* manager = GameManager::getInstance();
    layout = ScreenLayout::forScreen(manager->getScreenWidth(), manager->getScreenHeight());
    blackHolePoint = std::make_unique<qe::Vec3>(layout.boardX(), ScreenLayout::GAME_HOLE_Y, 68000.0f);
    scheduleUpdate();
    loadGame();
}

GameScene::~GameScene()
{
    if (s_instance == this) {
        s_instance = nullptr;
    }
    // A scene dropped before it was laid out still holds its dialog.
    if (pauseDialog != nullptr && pauseDialog->getParent() == nullptr) {
        pauseDialog->release();
    }
}

GameScene* GameScene::getInstance()
{
    return s_instance;
}

void GameScene::loadGame()
{
    board = std::make_unique<GameMapController>();
    // Constructed only; create builds it once the scene is laid out. The scene keeps it alive
    // until the dialog is in layer 5.
    pauseDialog = new OnGameDialog();
    pauseDialog->retain();
}

void GameScene::createScene(bool tutorialGame)
{
    tutorial = tutorialGame;
    GameManager* manager = GameManager::getInstance();
    const float w = manager->getScreenWidth();
    const float h = manager->getScreenHeight();

    // Before the dialog: the touch layer tries the last registered first, so the open dialog
    // covers these buttons.
    buildControls();
    pauseDialog->create(w / 2, h / 2);
    getLayer(5)->addChild(pauseDialog);
    pauseDialog->release();
    pauseDialog->setVisible(false);

    buildBackground();
    buildBoardLayers();

    board->tutorial = tutorialGame;
    board->create(getBoardLayer(1), layout.boardX(), ScreenLayout::GAME_BOARD_Y, getBoardLayer(2));

    qe::Trace::getInstance().emit("game", {{"tutorial", qe::Trace::boolean(tutorialGame)}});
}

void GameScene::packPictures()
{
    qe::TextureCache::getInstance().packTogether({"itemNew.png", "particles.png", "hud_band.png", "emblem_glow.png",
                                                  "pause_btn.png", "resume.png", "menu.png", "sound_on.png",
                                                  "sound_off.png", "music_on.png", "music_off.png"});
}

void GameScene::buildBackground()
{
    const float cx = layout.boardX();
    const float seam = layout.boardY() + SEAM_ABOVE_CENTRE;

    // The picture is cut at the board's top edge: the upper part is drawn above the items, so
    // items falling in from above stay hidden until they pass the seam. It is wider than the
    // screen and reaches past the top and bottom by more than the camera's shake.
    qe::Texture2D* texture = qe::TextureCache::getInstance().addImage("backgroundVer3.jpg");
    const float textureWidth = texture ? static_cast<float>(texture->getPixelsWide()) : 0.0f;
    const float textureHeight = texture ? static_cast<float>(texture->getPixelsHigh()) : 0.0f;

    upperBackground = qe::Sprite::createWithTexture(texture, qe::Rect(0, 0, textureWidth, UPPER_ROWS));
    getLayer(2)->addChild(upperBackground);
    upperBackground->setPosition(cx, seam + upperBackground->getBoundingBox().size.height / 2);

    lowerBackground = qe::Sprite::createWithTexture(
        texture, qe::Rect(0, UPPER_ROWS, textureWidth, textureHeight - UPPER_ROWS));
    getLayer(0)->addChild(lowerBackground);
    lowerBackground->setPosition(cx, seam - lowerBackground->getBoundingBox().size.height / 2);

    // The top bar's band hangs from the top of the screen, its divider under the numbers.
    hudBand = qe::Sprite::create("hud_band.png");
    getLayer(HUD_LAYER)->addChild(hudBand, HUD_Z);
    const float bandHeight = hudBand->getContentSize().height;
    hudBand->setPosition(cx, layout.dividerY() + BAND_DIVIDER_ROW - bandHeight / 2);

    // Behind the emblem, which sits in the top bar on a short screen.
    qe::Sprite* glow = qe::Sprite::create("emblem_glow.png");
    getLayer(HUD_LAYER)->addChild(glow, HUD_Z);
    glow->setPosition(blackHoleShown());
    glow->setScale(layout.emblemScale());
}

void GameScene::buildBoardLayers()
{
    for (int i = 0; i < BOARD_LAYERS; ++i) {
        qe::Layer* frame = qe::Layer::create();
        frame->setPosition(0.0f, layout.gameShift());
        getLayer(i)->addChild(frame, i == 3 ? EFFECTS_Z : 0);
        boardLayers[i] = frame;
    }
}

qe::Layer* GameScene::getBoardLayer(int index)
{
    if (index >= 0 && index < BOARD_LAYERS && boardLayers[index] != nullptr) {
        return boardLayers[index];
    }
    return getLayer(index);
}

void GameScene::buildControls()
{
    pauseFrames.reset(SpriteUtils::loadResourceData("pause_btn.png", 160, 80, 2, 1, 2, "pause_btn.png%d"));
    pauseButton = new ITEButton(pauseFrames.get());
    getLayer(CONTROLS_LAYER)->addChild(pauseButton);
    pauseButton->setScale(PAUSE_SCALE);
    pauseButton->setPosition(layout.width() - PAUSE_FROM_RIGHT, layout.captionY());
    registerTouch(pauseButton, this, BTN_PAUSE);

    if (tutorial) {
        skipFrames.reset(SpriteUtils::loadResourceData("skip_btn.png", 200, 50, 2, 1, 2, "skip_btn.png%d"));
        skipButton = new ITEButton(skipFrames.get());
        getLayer(CONTROLS_LAYER)->addChild(skipButton);
        skipButton->setScale(SKIP_SCALE);
        skipButton->setPosition(SKIP_FROM_LEFT, layout.captionY());
        registerTouch(skipButton, this, BTN_SKIP);
    }

    // Over everything but the dialog, reaching past the edges as the backdrop does.
    dim = qe::Sprite::create("none.png");
    dim->setColor(qe::Color3B::BLACK);
    dim->setOpacity(0);
    const qe::Size size = dim->getContentSize();
    if (size.width > 0.0f && size.height > 0.0f) {
        const float reach = 2 * ScreenLayout::SHAKE_REACH;
        dim->setScale((layout.width() + reach) / size.width, (layout.height() + reach) / size.height);
    }
    dim->setPosition(layout.width() / 2, layout.height() / 2);
    getLayer(LAYER_COUNT - 1)->addChild(dim, -1);

    // The bars beside the game darken with the board: under the pause dialog, and with the end
    // curtain (which the fever manager hands over when it comes).
    barShade = KTBarShade::create();
    addChild(barShade);
    barShade->watch(dim);
    barShade->watch(pauseDialog->getBackdrop());
}

void GameScene::onPress(int id, float, float)
{
    if (id == BTN_PAUSE || id == BTN_SKIP) {
        AudioManager::getInstance()->playEffect("btn_click.mp3");
    }
}

void GameScene::onRelease(int id, float, float)
{
    if (id == BTN_PAUSE) {
        showPauseDialog();
    } else if (id == BTN_SKIP && !gamePaused && board->guideFog != nullptr) {
        board->guideFog->skip();
    }
}

void GameScene::dimBoard(bool on)
{
    dim->stopAllActions();
    dim->runAction(qe::FadeTo::create(DIM_FADE, static_cast<uint8_t>(on ? DIM_OPACITY : 0)));
}

void GameScene::unloadScene() {}

void GameScene::onEnter()
{
    const RankedGame& ranked = GameManager::getInstance()->getRanked();
    if (ranked.isRanked() && GameManager::getInstance()->getGameScene() == this) {
        LogUtils::setStart(ranked.getGeneralSeed());
    }
    IScenePattern::onEnter();
}

void GameScene::update(float dt)
{
    // Behind the pause dialog nothing moves, the camera's shake included.
    if (gamePaused) {
        return;
    }
    float rest = dt;
    while (rest > MAX_STEP) {
        getCamera()->update(static_cast<float>(MAX_STEP));
        board->update(static_cast<float>(MAX_STEP));
        rest -= static_cast<float>(MAX_STEP);
    }
    getCamera()->update(rest);
    board->update(rest);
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

void GameScene::onITETouchesBegan(const std::vector<qe::Touch*>& touches, qe::Event* event)
{
    for (qe::Touch* touch : touches) {
        board->onTouchBegan(touch, event);
    }
}

void GameScene::onITETouchesMoved(const std::vector<qe::Touch*>& touches, qe::Event* event)
{
    for (qe::Touch* touch : touches) {
        board->onTouchMoved(touch, event);
    }
}

void GameScene::onITETouchesEnded(const std::vector<qe::Touch*>& touches, qe::Event* event)
{
    for (qe::Touch* touch : touches) {
        board->onTouchEnded(touch, event);
    }
}

void GameScene::onITETouchesCancelled(const std::vector<qe::Touch*>& touches, qe::Event* event)
{
    for (qe::Touch* touch : touches) {
        board->onTouchesCancelled(touch, event);
    }
}

void GameScene::togglePauseDialog()
{
    if (!pauseDialog->isVisible()) {
        showPauseDialog();
    } else if (pauseDialog->check()) {
        LogUtils::log("GameScene", "hide dialog");
        pauseDialog->hide(ITEDialog::ZOOM, 0.2f);
        resumeGame();
    }
    // While the dialog is still popping in or shrinking the key does nothing.
}

void GameScene::showPauseDialog()
{
    // A dialog still shrinking away pops in again: the game must end up paused.
    if (pauseDialog->isVisible() && !pauseDialog->isHiding()) {
        return;
    }
    LogUtils::log("GameScene", "show dialog");
    pauseDialog->setVisible(true);
    pauseDialog->show(ITEDialog::ZOOM, 0.32f);
    pauseGame();
}

void GameScene::onFocusLost()
{
    showPauseDialog();
}

void GameScene::pauseGame()
{
    setGamePaused(true);
}

void GameScene::resumeGame()
{
    setGamePaused(false);
}

void GameScene::setGamePaused(bool on)
{
    if (on) {
        // A chain held when the game stops is dropped: its items go back to what they were.
        board->dropChain();
    }
    gamePaused = on;
    board->changePauseState(on);
    // The music steps back while the dialog is open, so the game sounds paused too.
    AudioManager::getInstance()->dimMusic(on);
    // Everything but the dialog stands still: balls, bolts, bursts, score pictures, gauges and
    // the end curtain run on engine actions and updates of their own.
    for (int i = 0; i < LAYER_COUNT - 1; ++i) {
        getLayer(i)->setPaused(on);
    }
    for (qe::Node* child : getLayer(LAYER_COUNT - 1)->getChildren()) {
        if (child != pauseDialog && child != dim) {
            child->setPaused(on);
        }
    }
    dimBoard(on);
}
