#include "mygame/shell/GameManager.h"

#include <algorithm>

#include "mygame/gameScreen/MapUtils.h"
#include "mygame/screens/EndScreen.h"
#include "mygame/screens/MenuGame.h"
#include "mygame/shell/AndroidPlugin.h"
#include "mygame/shell/AudioManager.h"
#include "mygame/shell/GameScene.h"
#include "mygame/shell/LogUtils.h"
#include "mygame/shell/RankedObserver.h"
#include "mygame/shell/RankedStatus.h"
#include "qe/AudioPlayer.h"
#include "qe/Director.h"
#include "qe/LateResources.h"
#include "qe/LocalTime.h"
#include "qe/Scheduler.h"
#include "qe/Settings.h"
#include "qe/Trace.h"

const int32_t listUnlockLevel[8] = {2, 6, 3, 0, 5, 1, 4, 7};
const int32_t listExpLevel[7] = {0, 8230, 23456, 69134, 137034, 227156, 283945};

RankedObserver* GameManager::rankedObserver = nullptr;

namespace {
constexpr int32_t MAX_LEVEL = 6;
constexpr int TYPE_COUNT = 8;
}  // namespace

GameManager* GameManager::getInstance() {
    static GameManager* instance = new GameManager();
    return instance;
}

GameManager::GameManager() : audio(qe::AudioPlayer::getInstance()) {
    qe::Director& director = qe::Director::getInstance();
    const qe::Size size = director.getVisibleSize();
    const qe::Vec2 origin = director.getVisibleOrigin();
    screenWidth = size.width;
    screenHeight = size.height;
    originX = origin.x;
    originY = origin.y;
    readStoredProgress();
}

void GameManager::readStoredProgress() {
    qe::Settings& settings = qe::Settings::getInstance();
    // A file edited by hand may hold anything: each value is brought into its range here, so
    // nothing downstream meets a level of -2147483648 or an experience past its level's.
    level = std::min(std::max(settings.getIntegerForKey(LEVEL_KEY, 1), 1), MAX_LEVEL);
    exp = std::min(std::max(settings.getIntegerForKey(EXP_KEY, 0), 0), listExpLevel[level]);
    tutorialDone = settings.getBoolForKey(TUTORIAL_KEY, false);
}

int32_t GameManager::seedFromTime(const qe::LocalTime& time) {
    const int32_t seed = time.yearDay * 3600 + time.hour * 60 + time.minute;
    // 0 (the first minute of the year) would hold both random sources at 0 for ever; it takes
    // the first value no minute reaches instead (hour * 60 + minute stays below 1440).
    return seed == 0 ? FIRST_MINUTE_SEED : seed;
}

void GameManager::startGame() {
    qe::LateResources::getInstance().whenArrived(MENU_RESOURCES, [this] { enterMenu(); });
}

void GameManager::enterMenu() {
    ranked = RankedGame();
    audio.stopBackgroundMusic(false);
    // A game left from its pause dialog leaves the music dimmed.
    AudioManager::getInstance()->dimMusic(false);
    showMenuScene();
    AndroidPlugin::enterMenu();
}

void GameManager::restartGame(bool tutorial) {
    if (waitForGameFiles([this, tutorial] { restartGame(tutorial); })) {
        return;
    }
    ranked = RankedGame();
    const int32_t seed = tutorial ? TUTORIAL_SEED : seedFromTime(qe::LocalTime::now());
    MapUtils::setStart(seed);
    startGameScene(tutorial);
}

bool GameManager::waitForGameFiles(std::function<void()> start) {
    qe::LateResources& resources = qe::LateResources::getInstance();
    if (resources.hasArrived(GAME_RESOURCES)) {
        return false;
    }
    if (!startWaiting) {
        startWaiting = true;
        resources.whenArrived(GAME_RESOURCES, [this, start] {
            startWaiting = false;
            start();
        });
    }
    return true;
}

void GameManager::startRanked(const RankedGame& game) {
    if (!game.hasSeeds()) {
        LogUtils::log("GameManager", "ranked game %s has no seeds", game.sceneName().c_str());
        return;
    }
    if (waitForGameFiles([this, game] { startRanked(game); })) {
        return;
    }
    ranked = game;
    RankedStatus::getInstance().set(std::string());
    // A speed picked with the time-scale keys before does not carry into a ranked game: its
    // replay starts at the game and could not know it.
    qe::Scheduler::getInstance().setTimeScale(1.0f);
    MapUtils::setStart(game.getBoardSeed());
    // Seeded here for what the scene draws while it is built, and again as it starts to run
    // (GameScene::onEnter), after the screen it replaces has had its last frame.
    LogUtils::setStart(game.getGeneralSeed());
    startGameScene(false);
    if (rankedObserver != nullptr) {
        rankedObserver->onRankedStart(ranked);
    }
}

void GameManager::startGameScene(bool tutorial) {
    audio.stopBackgroundMusic(false);
    // The stored music switch sets the volume before the music starts, also when no screen
    // has read it yet (a game started without the menu).
    AudioManager::getInstance()->dimMusic(false);
    createGameScreen(tutorial);
    runGameScene();
    audio.playBackgroundMusic(MAIN_MUSIC, false);
    AndroidPlugin::enterGame();
}

void GameManager::createGameScreen(bool tutorial) {
    gameScene = new GameScene();
    gameScene->createScene(tutorial);
}

void GameManager::endGame(int score, int best) { endGame(score, best, score > 0 && score >= best); }

void GameManager::endGame(int score, int best, bool newBest) { endGame(score, best, newBest, newBest ? 0 : best); }

void GameManager::endGame(int score, int best, bool newBest, int previousBest) {
    audio.stopBackgroundMusic(false);
    showEndScreen(score, best, newBest, previousBest);
    AndroidPlugin::enterEndgame();
    if (ranked.isRanked()) {
        qe::Trace::getInstance().emit("ranked", {{"board", qe::Trace::str(ranked.boardName())},
                                                 {"score", qe::Trace::num(score)}});
        if (rankedObserver != nullptr) {
            rankedObserver->onRankedEnd(ranked, score);
        }
    }
}

void GameManager::exit() { qe::Director::getInstance().end(); }

void GameManager::onFocusLost() {
    // Asked of the running scene itself: the pointer kept from the last game may point at a
    // scene that is gone.
    if (auto* running = dynamic_cast<GameScene*>(qe::Director::getInstance().getRunningScene())) {
        running->onFocusLost();
    }
}

void GameManager::finishTutorial() {
    qe::Settings::getInstance().setBoolForKey(TUTORIAL_KEY, true);
    tutorialDone = true;
}

bool GameManager::itemUnlocked(int type, bool force) const {
    // A ranked game's board is everyone's: the same super items whatever the level.
    if (force || ranked.isRanked()) {
        return true;
    }
    return type >= 0 && type < TYPE_COUNT && level >= listUnlockLevel[type];
}

void GameManager::levelUp() {
    if (level > MAX_LEVEL - 1) {
        return;
    }
    ++level;
    qe::Settings::getInstance().setIntegerForKey(LEVEL_KEY, level);
}

void GameManager::incExp(int amount) {
    // The sum stops at the end of the int range instead of overflowing.
    const int64_t sum = static_cast<int64_t>(exp) + amount;
    exp = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(sum, INT32_MIN), INT32_MAX));
    // The surplus is dropped: at most one level per finished game.
    if (level >= 1 && level <= MAX_LEVEL && exp > listExpLevel[level]) {
        levelUp();
        exp = 0;
    }
    qe::Settings::getInstance().setIntegerForKey(EXP_KEY, exp);
}

float GameManager::getRatioExp() const {
    if (level < 1 || level > MAX_LEVEL) {
        return 0.0f;
    }
    const float ratio = static_cast<float>(exp) / static_cast<float>(listExpLevel[level]);
    return ratio > 1.0f ? 1.0f : ratio;
}

ItemType GameManager::typeBiggest() const {
    for (int i = 0; i < TYPE_COUNT; ++i) {
        if (listUnlockLevel[i] == level) {
            return static_cast<ItemType>(i);
        }
    }
    return TYPE_MAGIC;
}

void GameManager::showMenuScene() {
    menuGame = new MenuGame();
    menuGame->createMenuScene();
    qe::Director::getInstance().replaceScene(menuGame->getScene());
}

void GameManager::runGameScene() {
    qe::Director::getInstance().replaceScene(gameScene->getScene());
}

void GameManager::showEndScreen(int score, int best, bool newBest, int previousBest) {
    endScreen = new EndScreen();
    endScreen->createScene(score, best, newBest, previousBest);
    qe::Director::getInstance().replaceScene(endScreen->getScene());
}
