#pragma once

#include <cstdint>
#include <functional>

#include "mygame/gameScreen/ItemType.h"
#include "mygame/shell/RankedGame.h"

namespace qe {
class AudioPlayer;
struct LocalTime;
}  // namespace qe

class EndScreen;
class GameScene;
class MenuGame;
class RankedObserver;

/// By item type: the player level from which the type may turn into a super item.
extern const int32_t listUnlockLevel[8];
/// By level: the experience that must be exceeded to leave it (index 0 is not used).
extern const int32_t listExpLevel[7];

/// The game flow: the player's progress (level, experience, tutorial done, all persisted) and
/// the switches between the menu, a game and the end screen, each of which stops or starts the
/// music and notifies the host app.
class GameManager {
public:
    static constexpr const char* LEVEL_KEY = "LEVEL_KEY";
    static constexpr const char* EXP_KEY = "EXP_KEY";
    static constexpr const char* TUTORIAL_KEY = "TUTORIAL_KEY";
    static constexpr const char* MAIN_MUSIC = "mainmusic.mp3";
    /// The board seed of the tutorial, so its board is always the same.
    static constexpr int32_t TUTORIAL_SEED = 2;
    /// The stages of resources (qe::LateResources) the menu and a game need: a page loads the
    /// splash's first, then the menu's, then the game's.
    static constexpr int MENU_RESOURCES = 1;
    static constexpr int GAME_RESOURCES = 2;

    /// Created at first use, which must come after the design resolution is set: the visible
    /// size and origin are read then.
    static GameManager* getInstance();

    /// Reads the visible size and origin and the stored progress. The game uses getInstance;
    /// a fresh object reads the store again, as after a restart.
    GameManager();
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

    /// The seed of the first minute of the year, which the formula would make 0.
    static constexpr int32_t FIRST_MINUTE_SEED = 1440;

    /// The random seed of a moment: day of the year * 3600 + hour * 60 + minute, except that
    /// 1 January 00:00 gives FIRST_MINUTE_SEED, since a source started from 0 stays at 0.
    static int32_t seedFromTime(const qe::LocalTime& time);

    // --- scene switches ------------------------------------------------------------------------
    /// Leaves the splash for the menu, once the menu's resources are there (the splash stays
    /// until then).
    void startGame();
    void enterMenu();
    /// Starts a game; the tutorial always gets the same board. Before the game's resources are
    /// there, the start waits for them (the page shows the progress) and further calls are
    /// ignored until it has happened.
    void restartGame(bool tutorial);
    void createGameScreen(bool tutorial);
    /// Starts a ranked game (its seeds set): both random sources from its seeds, every super
    /// item unlocked, the normal speed; never the tutorial. Until the menu or a normal game, it
    /// stays the current ranked game (its end screen offers it again).
    void startRanked(const RankedGame& game);
    /// The ranked game being played or just ended (Kind::None in a normal game).
    const RankedGame& getRanked() const { return ranked; }
    /// Told of each ranked game's start and end (nullptr: nobody); not owned.
    static void setRankedObserver(RankedObserver* observer) { rankedObserver = observer; }
    GameScene* getGameScene() const { return gameScene; }
    void endGame(int score, int best);
    /// The same, told whether the game beat the best score it started with.
    void endGame(int score, int best, bool newBest);
    /// The same, told the best score the game started with (the end screen shows it until
    /// the count passes it).
    void endGame(int score, int best, bool newBest, int previousBest);
    /// Ends the app after this frame.
    void exit();
    /// The window lost the focus: a game that is running (not one still waiting to start)
    /// is told, and opens its pause dialog.
    void onFocusLost();

    // --- progress ------------------------------------------------------------------------------
    /// Reads level, experience and tutorial from the settings store, as construction does,
    /// each brought into its range (level 1 to 6, experience 0 to the level's threshold).
    void readStoredProgress();
    void finishTutorial();
    bool isTutorialDone() const { return tutorialDone; }
    /// True with force (the tutorial), otherwise whether the level reached the type's unlock level.
    bool itemUnlocked(int type, bool force) const;
    /// One level up, up to 6.
    void levelUp();
    /// Adds experience; exceeding the level's threshold gains one level and restarts at 0.
    void incExp(int amount);
    /// Progress through the current level, 0 to 1.
    float getRatioExp() const;
    int getLevel() const { return level; }
    int getExp() const { return exp; }
    /// The type unlocked exactly at the current level (0 when there is none).
    ItemType typeBiggest() const;

    float getScreenWidth() const { return screenWidth; }
    float getScreenHeight() const { return screenHeight; }
    float getOriginX() const { return originX; }
    float getOriginY() const { return originY; }

private:
    /// The page loads the game's files behind the menu: a game asked for before they are all
    /// there starts once they are (one start waits at a time). True when `start` waits.
    bool waitForGameFiles(std::function<void()> start);
    // Each creates its scene, remembers it and makes it the running one; they are completed
    // together with their scenes.
    void showMenuScene();
    /// The steps of a game's start after the board's seed.
    void startGameScene(bool tutorial);
    void runGameScene();
    void showEndScreen(int score, int best, bool newBest, int previousBest);

    qe::AudioPlayer& audio;
    int32_t level = 1;
    int32_t exp = 0;
    GameScene* gameScene = nullptr;
    EndScreen* endScreen = nullptr;
    MenuGame* menuGame = nullptr;
    float screenWidth = 0.0f;
    float screenHeight = 0.0f;
    float originX = 0.0f;
    float originY = 0.0f;
    bool tutorialDone = false;
    bool startWaiting = false;
    RankedGame ranked;
    static RankedObserver* rankedObserver;
};
