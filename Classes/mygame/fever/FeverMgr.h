#pragma once

#include <cstddef>
#include <vector>

namespace qe {
class Node;
class Sprite;
}  // namespace qe

class ITENumber;
class KTAniSprite;
class LightEffect;
class ManaCount;
class MapResource;
class ScreenLayout;

namespace qe {
class SpriteFrame;
}

/// Mana at which fever starts (6 in the tutorial game); every step of a game sets it again.
extern float maxMana;
/// Clock value (seconds) below which the last hit starts.
extern const float lastHitTime;

/// Everything of a game that is not the board: the clock, the score and the best score, the
/// mana that eating fills, the fever mode that full mana starts with its light show, the praise
/// texts after a big move, the last hit at the end of the clock, and the end of the game.
///
/// Fever display states: 0 off, 1 starting (the ring flickers in), 2 running (the ring chases,
/// mana drains), 3 stopping (the ring flickers out). The display's nodes belong to the game
/// scene's layers; the manager keeps plain pointers to them, and a reference to the two whose
/// animation or call-back point back into it (the level emblem and the end curtain), which it
/// stops when it goes.
class FeverMgr {
public:
    static constexpr const char* HIGH_SCORE_KEY = "HIGH_SCORE_KEY";
    /// Far above any game's score: 100 points for every cell of the board each time an item
    /// can shrink away and be refilled (0.43 s), through the 100 s clock and twice as long
    /// again for the last hit and the super items set off after it, is about 3.4 million.
    static constexpr int MAX_SCORE = 10000000;
    /// The stored best score brought into 0 ... MAX_SCORE (a file edited by hand may hold
    /// anything).
    static int storedBest();
    static constexpr int RING_LIGHTS = 96;
    static constexpr float LIGHT_SPACING = 21.0f;
    static constexpr float RING_LENGTH = RING_LIGHTS * LIGHT_SPACING;

    FeverMgr();
    ~FeverMgr();
    FeverMgr(const FeverMgr&) = delete;
    FeverMgr& operator=(const FeverMgr&) = delete;

    void init(MapResource* resource, float cx, float cy);
    /// The tutorial game (set before create): its score is not the player's best, so the best
    /// score is neither raised nor stored; fever starts at 6 mana. update's argument agrees.
    void setTutorial(bool on);
    bool isTutorial() const { return tutorialGame; }
    /// Builds the display on the game scene's layer 3 and starts the clock at 100 s.
    void create();
    /// Score, best score, turn count and mana for n items just eaten.
    void eat(int n);
    void startTurnEat();
    void offTurnEat();
    void evaluateTurnEat();
    /// One step of the clock, mana, fever and the end of the game.
    void update(float dt, bool settled, bool tutorial);
    void updateScore(float dt);
    void turnOn();
    void turnOff();
    void updateStart(float dt);
    void updateRun(float dt, bool tutorial);
    void updateStop(float dt);
    void updateForPoint(int index);
    void timeOut();
    /// End of the curtain's fade: hands the score and best score to the game manager.
    void endGame(qe::Node* node);
    bool isFever() const { return fever; }
    float getTimeOfGame() const { return timeOfGame; }
    /// Tutorial hooks: end a running fever at the next step; move the clock to the last hit.
    void offLightNing();
    void moveTimeToLastHit();
    /// Tutorial hook: full mana now, and fever starts as if the last item had filled it
    /// (nothing happens during a fever or after the last hit has started).
    void fillMana();
    void finishTextEffect(qe::Node* node);

    // --- read access for the board, the tutorial, tests and tools ------------------------------
    int getState() const { return state; }
    float getMana() const { return mana; }
    int getScore() const { return score; }
    int getShownScore() const { return shownScore; }
    int getHighScore() const { return highScore; }
    bool isLastHit() const { return lastHit; }
    int getTurnCount() const { return turnCount; }
    int getTurnLevel() const { return turnLevel; }
    float getRamp() const { return ramp; }
    float getChaseOffset() const { return chaseOffset; }
    ManaCount* getManaGauge() const { return manaGauge; }
    ManaCount* getTimeGauge() const { return timeGauge; }
    ITENumber* getScoreNumber() const { return scoreNumber; }
    ITENumber* getHighScoreNumber() const { return highScoreNumber; }
    /// The seconds left, beside the clock bar.
    ITENumber* getClockNumber() const { return clockNumber; }
    qe::Sprite* getSuperSprite() const { return superSprite; }
    qe::Sprite* getCurtain() const { return curtain; }
    KTAniSprite* getLevelEmblem() const { return levelEmblem; }
    LightEffect* getLightEffect() const { return lightEffect; }
    const std::vector<qe::Sprite*>& getLights() const { return lights; }
    const std::vector<float>& getLightDistances() const { return lightDistances; }
    qe::Sprite* getLastHitBanner() const { return lastHitBanner; }
    /// The praise text waiting for a banner to go (0-2), or -1.
    int getPendingPraise() const { return pendingPraise; }
    /// The last of the final seconds that ticked (5 down to 1), or 0 before the first.
    int getTickedSecond() const { return tickedSecond; }
    /// True while the "Fever!" burst or the last hit's banner is over the board.
    bool bannerShowing() const;

    /// Seconds left on the clock from which each second ticks and the bar turns to its warning
    /// colour.
    static constexpr int WARNING_SECONDS = 5;
    static constexpr const char* SOUND_CLOCK_TICK = "clock_tick.ogg";
    static constexpr const char* SOUND_LAST_HIT = "last_hit.ogg";
    static constexpr const char* SOUND_TIME_UP = "time_up.ogg";

private:
    void setState(int newState);
    void buildClockNumber(const ScreenLayout& layout);
    void showClockSeconds();
    void showBestUpToScore();
    void buildRing(float cx, float cy);
    void flickerRing(float brightness);
    void buildCurtain();
    /// Full mana starts fever: its sound, the light show, the burst, the flashing gauge.
    void enterFever();
    /// The ring light's picture: 0 at rest, 1 and 2 the two lit ones.
    void showLight(std::size_t index, int picture);
    /// The last hit's banner drops onto the board with its sound.
    void announceLastHit();
    /// A tick as each of the last seconds begins; the clock bar takes its warning colour.
    void updateClockWarning();
    /// Shows praise text 0-2 at the board's centre, or keeps it until no banner is there.
    void showPraise(int index);

    int state = 0;
    bool fever = false;
    float mana = 0.0f;
    float centerX = 0.0f;
    float centerY = 0.0f;
    int turnCount = -1;
    int turnLevel = -1;
    MapResource* resource = nullptr;
    qe::Sprite* superSprite = nullptr;
    KTAniSprite* levelEmblem = nullptr;
    LightEffect* lightEffect = nullptr;
    int levelFrame = 0;
    qe::Sprite* curtain = nullptr;
    float timeOfGame = 100.0f;
    float chaseOffset = 0.0f;
    float chaseSpeed = 0.0f;
    float flickerPhase = 0.0f;
    float startTime = 0.0f;
    float ramp = 0.0f;
    std::vector<float> lightDistances;
    std::vector<qe::Sprite*> lights;
    ITENumber* scoreNumber = nullptr;
    ITENumber* highScoreNumber = nullptr;
    ITENumber* clockNumber = nullptr;
    int score = 0;
    int shownScore = 0;
    int highScore = 0;
    /// The stored best when the game began: a score above it is a new best.
    int bestAtStart = 0;
    float scoreTimer = 0.0f;
    bool lastHit = false;
    ManaCount* manaGauge = nullptr;
    ManaCount* timeGauge = nullptr;
    /// The emblem's cycle (frames 0-6), parsed once and kept as long as the manager: the
    /// animated sprite keeps it by pointer.
    std::vector<int> emblemCycle;
    bool tutorialGame = false;
    qe::Sprite* lastHitBanner = nullptr;
    int pendingPraise = -1;
    int tickedSecond = 0;
    /// "lightEff0" to "lightEff2", looked up once: the ring changes pictures every step.
    qe::SpriteFrame* lightFrames[3] = {nullptr, nullptr, nullptr};
};
