#include "mygame/fever/FeverMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "CaseName.h"
#include "GameTestSupport.h"
#include "ShellTestSupport.h"
#include "framework/ITENumber.h"
#include "framework/KTAniSprite.h"
#include "mygame/effects/LightEffect.h"
#include "mygame/fever/ManaCount.h"
#include "mygame/gameScreen/MapResource.h"
#include "mygame/screens/EndScreen.h"
#include "mygame/shell/AudioManager.h"
#include "mygame/shell/TopScores.h"
#include "qe/AudioPlayer.h"
#include "mygame/shell/LogUtils.h"
#include "qe/Director.h"
#include "qe/Layer.h"
#include "qe/Settings.h"
#include "qe/Sprite.h"
#include "qe/SpriteFrameCache.h"
#include "qe/Trace.h"

namespace {

// The board's centre on a 540 x 960 screen.
constexpr float CX = 270.0f;
// The layout checks follow from this centre: the mana gauge sits at (410 - 270) / 2 = 70, and the
// ring reaches 252 to either side.
constexpr float CY = 410.0f;
// A step of 1/64 s is exact in binary: the ramp reaches 255 after exactly 136 steps (2.125 s).
constexpr float STEP = 1.0f / 64;

// Picture 0 is the light at rest; 1 and 2 alternate round the ring during a fever.
qe::SpriteFrame* lightFrame(int k) {
    return qe::SpriteFrameCache::getInstance().getSpriteFrameByName("lightEff" + std::to_string(k));
}

// The default of -1 tells a key that was never stored from a stored score of 0.
int storedBest() { return qe::Settings::getInstance().getIntegerForKey(FeverMgr::HIGH_SCORE_KEY, -1); }

// A fever manager of its own, with its own resources, on a running game scene whose board does
// not step.
int soundsOf(shelltest::TraceCapture& trace, const char* file) {
    int n = 0;
    for (const std::string& line : trace.events("sound")) {
        n += shelltest::hasField(line, "file", qe::Trace::str(file)) ? 1 : 0;
    }
    return n;
}

// A fever manager of its own, with its own resources, on a running game scene whose board does
// not step.
class FeverTest : public testing::Test {
protected:
    // The scene has to run first, because create puts the manager's nodes into its layers. The
    // best score is set to 0 so that one stored by an earlier test cannot leak in, and the
    // resources are loaded before the manager is given them.
    void SetUp() override {
        scene = gametest::runGameScene();
        qe::Settings::getInstance().setIntegerForKey(FeverMgr::HIGH_SCORE_KEY, 0);
        resource.loadResouce();
        resource.create();
    }
    // The manager goes before its scene is replaced, since it hands out pointers to nodes living
    // in that scene.
    void TearDown() override {
        fever.reset();
        qetest::freshScene();
    }

    // Makes a new manager and drops the previous one, so a reference from an earlier call is dead
    // afterwards. Tutorial mode is set before init and create, so that it already holds while the
    // display is built.
    FeverMgr& build(bool tutorial = false) {
        fever = std::make_unique<FeverMgr>();
        if (tutorial) {
            fever->setTutorial(true);
        }
        fever->init(&resource, CX, CY);
        fever->create();
        return *fever;
    }

    /// Board steps for the given time; returns how many were run.
    int steps(float seconds, bool settled = false, bool tutorial = false, float dt = STEP) {
        // Rounded, not cut off: 87.9 / 0.02 can come out just under 4395 in floating point, and
        // truncation would then lose a step.
        const int n = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < n; ++i) {
            fever->update(dt, settled, tutorial);
        }
        return n;
    }

    /// Steps until the state is reached (at most limit seconds); the time it took, or -1.
    float stepsUntil(int state, bool settled = false, bool tutorial = false, float limit = 30.0f) {
        // Returns 0 when the state already holds, which is why callers assert a time above 0: that
        // rules out both the timeout and a state that was there from the start. Adding 1/64 over
        // and over is exact at these sizes, so the sum does not drift.
        float t = 0.0f;
        while (fever->getState() != state) {
            if (t > limit) {
                return -1.0f;
            }
            fever->update(STEP, settled, tutorial);
            t += STEP;
        }
        return t;
    }

    /// The praise texts on screen, by picture index.
    std::vector<int> visibleTexts() const {
        // Compares the picture of each visible sprite with the four text frames, so the result
        // follows the order of the sprite list and not the order of appearance. Pictures 0 to 2
        // are the praise levels; 3 shows up when the last hit's fever stops. The cast just lets a
        // const helper call the frames getter.
        std::vector<int> shown;
        for (const qe::Sprite* text : resource.getListTextEffect()) {
            if (!text->isVisible()) {
                continue;
            }
            for (int k = 0; k < 4; ++k) {
                if (text->isFrameDisplayed((*const_cast<MapResource&>(resource).getTextEffectFrames())[std::size_t(k)])) {
                    shown.push_back(k);
                }
            }
        }
        return shown;
    }

    GameScene* scene = nullptr;
    MapResource resource;
    std::unique_ptr<FeverMgr> fever;
};

TEST_F(FeverTest, ClockShowsTheSecondsLeftBesideItsBar) {
    FeverMgr& f = build();
    ITENumber* seconds = f.getClockNumber();
    ASSERT_NE(seconds, nullptr);
    EXPECT_EQ(seconds->getValue(), 100);
    // On the bar's row, right of its end and left of the best score's caption, even with three
    // digits; as large as the score's digits at least.
    ManaCount* bar = f.getTimeGauge();
    const float barRight = bar->getPositionX() + bar->getScaleX() * bar->getBase()->getContentSize().width / 2;
    ASSERT_GT(barRight, 300.0f);
    EXPECT_FLOAT_EQ(seconds->getPositionY(), bar->getPositionY());
    EXPECT_GE(seconds->getScale(), f.getScoreNumber()->getScale());
    const auto& digits = seconds->getDigitSprites();
    ASSERT_EQ(digits.size(), 3u);
    const float pitch = digits[0]->getPositionX() - digits[1]->getPositionX();
    ASSERT_GT(pitch, 0.0f);
    const float halfDrawn = seconds->getScale() * seconds->getDigitWidth() / 2;
    EXPECT_GT(seconds->getPositionX() + seconds->getScale() * digits[2]->getPositionX() - halfDrawn, barRight - 8.0f);
    EXPECT_LT(seconds->getPositionX() + seconds->getScale() * digits[0]->getPositionX() + halfDrawn, 540.0f - 108.0f);
    // Rounded up: a part of a second left still counts.
    for (const auto& [elapsed, shown] : std::vector<std::pair<float, int>>{{0.5f, 100}, {0.6f, 99}, {88.4f, 11}, {10.0f, 1}}) {
        float rest = elapsed;
        while (rest > 1e-4f) {
            const float dt = std::min(rest, 0.05f);
            f.update(dt, false, false);
            rest -= dt;
        }
        EXPECT_EQ(seconds->getValue(), static_cast<int>(std::ceil(f.getTimeOfGame()))) << elapsed;
        EXPECT_EQ(seconds->getValue(), shown) << f.getTimeOfGame();
    }
    // Two digits once under 100: the hundreds are hidden.
    EXPECT_FALSE(seconds->getDigitSprites()[2]->isVisible());
}

TEST_F(FeverTest, CreateBuildsTheDisplay) {
    qe::Settings::getInstance().setIntegerForKey(FeverMgr::HIGH_SCORE_KEY, 4321);
    FeverMgr& f = build();
    qe::Layer* layer = scene->getLayer(3);
    EXPECT_EQ(f.getState(), 0);
    EXPECT_FALSE(f.isFever());
    EXPECT_FLOAT_EQ(f.getTimeOfGame(), 100.0f);
    EXPECT_EQ(f.getTurnCount(), -1);
    EXPECT_EQ(f.getHighScore(), 4321);
    EXPECT_EQ(f.getHighScoreNumber()->getValue(), 4321);
    EXPECT_EQ(f.getScoreNumber()->getValue(), 0);
    EXPECT_EQ(f.getScoreNumber()->getPosition(), qe::Vec2(108, 960 - 68));
    EXPECT_EQ(f.getHighScoreNumber()->getPosition(), qe::Vec2(540 - 108, 960 - 68));
    EXPECT_EQ(f.getManaGauge()->getPosition(), qe::Vec2(CX, (CY - 270) / 2));
    EXPECT_FLOAT_EQ(f.getManaGauge()->getShownValue(), 0.0f);
    EXPECT_EQ(f.getTimeGauge()->getPosition(), qe::Vec2(CX, 960 - 36));
    EXPECT_FALSE(f.getSuperSprite()->isVisible());
    EXPECT_EQ(f.getSuperSprite()->getPosition(), qe::Vec2(CX, CY));
    EXPECT_EQ(f.getLevelEmblem()->getPosition(), scene->blackHoleShown());
    EXPECT_EQ(f.getLevelEmblem()->getOpacity(), 80);
    EXPECT_TRUE(f.getLevelEmblem()->isFrameDisplayed((*resource.getLevelFragFrames())[0]));
    EXPECT_FALSE(f.getLightEffect()->isVisible());
    for (qe::Node* node : {static_cast<qe::Node*>(f.getManaGauge()), static_cast<qe::Node*>(f.getLightEffect()),
                           static_cast<qe::Node*>(f.getSuperSprite()), static_cast<qe::Node*>(f.getLevelEmblem())}) {
        EXPECT_EQ(node->getParent(), layer);
    }
    EXPECT_EQ(f.getCurtain(), nullptr);
}

// The square of side 504 round the board, 24 lights a side clockwise from the top-left corner.
TEST_F(FeverTest, RingLightsSitOnTheSquareAtRest) {
    // With 24 lights on a side of 504 the spacing is 21. Light 23 is therefore 23 * 21 = 483 from
    // its corner, and light 24 starts the next side exactly on the corner. The third side runs
    // leftwards, which puts light 71 at 252 - 483 = -231. All 96 lights together span 96 * 21 =
    // 2016, the length at which the chase wraps.
    FeverMgr& f = build();
    ASSERT_EQ(f.getLights().size(), 96u);
    ASSERT_EQ(f.getLightDistances().size(), 96u);
    struct Spot {
        int light;
        float x;
        float y;
    };
    const Spot spots[] = {{0, CX - 252, CY + 252},       {23, CX - 252 + 483, CY + 252}, {24, CX + 252, CY + 252},
                          {47, CX + 252, CY + 252 - 483}, {48, CX + 252, CY - 252},       {71, CX - 231, CY - 252},
                          {72, CX - 252, CY - 252},       {95, CX - 252, CY + 231}};
    for (const Spot& s : spots) {
        const qe::Sprite* light = f.getLights()[std::size_t(s.light)];
        EXPECT_FLOAT_EQ(light->getPositionX(), s.x) << s.light;
        EXPECT_FLOAT_EQ(light->getPositionY(), s.y) << s.light;
    }
    for (std::size_t i = 0; i < 96; ++i) {
        EXPECT_FLOAT_EQ(f.getLightDistances()[i], 21.0f * float(i));
        EXPECT_TRUE(f.getLights()[i]->isFrameDisplayed(lightFrame(0))) << i;
        EXPECT_EQ(f.getLights()[i]->getOpacity(), 255) << i;
        EXPECT_EQ(f.getLights()[i]->getParent(), scene->getLayer(3));
    }
}

// The phase says what the manager has been through before the chain is eaten; points and mana are
// what that chain alone should add.
struct ChainCase {
    const char* name;
    enum Phase { REST, FEVER, AFTER_LAST_HIT } phase;
    int points;
    float mana;
};

// GoogleTest finds this overload by argument type and prints the case's name in place of the raw
// bytes of the struct.
void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

class FeverChains : public FeverTest, public testing::WithParamInterface<ChainCase> {};

// Three items: 150 points and 0.72 mana; in fever 300 and no mana; once the last hit has begun,
// no mana even after its fever is over.
TEST_P(FeverChains, ChainOfThree) {
    const ChainCase c = GetParam();
    FeverMgr& f = build();
    if (c.phase == ChainCase::FEVER) {
        // An item gives 0.24 mana, so 34 is the smallest chain that fills a gauge of 8: 33 give
        // 7.92 and 34 would give 8.16.
        f.eat(34);
        ASSERT_TRUE(f.isFever());
    } else if (c.phase == ChainCase::AFTER_LAST_HIT) {
        f.moveTimeToLastHit();
        f.update(STEP, false, false);
        ASSERT_TRUE(f.isLastHit());
        // Goes through stopping to off, so the case proves that the last hit itself blocks the
        // mana and not merely the fever it started.
        ASSERT_GT(stepsUntil(3), 0.0f);
        ASSERT_GT(stepsUntil(0), 0.0f);
        ASSERT_FALSE(f.isFever());
    }
    // Differences are compared, because the fever case has already scored its first 34 items.
    const int score = f.getScore();
    const float mana = f.getMana();
    f.eat(3);
    EXPECT_EQ(f.getScore() - score, c.points);
    EXPECT_NEAR(f.getMana() - mana, c.mana, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Phases, FeverChains,
                         testing::Values(ChainCase{"AtRest", ChainCase::REST, 150, 0.72f},
                                         ChainCase{"InFever", ChainCase::FEVER, 300, 0.0f},
                                         ChainCase{"AfterTheLastHit", ChainCase::AFTER_LAST_HIT, 150, 0.0f}),
                         qetest::CaseName());

TEST_F(FeverTest, FullManaStartsFever) {
    FeverMgr& f = build();
    f.eat(33);
    EXPECT_NEAR(f.getMana(), 7.92f, 1e-5);
    EXPECT_FALSE(f.isFever());
    shelltest::TraceCapture trace;
    // Three more items would bring the mana to 8.64; it is held at the maximum of 8.
    f.eat(3);
    EXPECT_FLOAT_EQ(f.getMana(), 8.0f);
    EXPECT_TRUE(f.isFever());
    EXPECT_EQ(f.getState(), 1);
    EXPECT_TRUE(f.getSuperSprite()->isVisible());
    EXPECT_TRUE(f.getManaGauge()->isFlash());
    EXPECT_FLOAT_EQ(f.getManaGauge()->getValue(), 1.0f);
    EXPECT_TRUE(f.getLightEffect()->isVisible());
    EXPECT_TRUE(f.getLightEffect()->isUpdateScheduled());
    EXPECT_TRUE(f.getLights()[0]->isFrameDisplayed(lightFrame(1)));
    EXPECT_TRUE(f.getLights()[1]->isFrameDisplayed(lightFrame(2)));
    const std::vector<std::string> lines = trace.lines();
    std::vector<std::string> eats;
    std::vector<std::string> fevers;
    for (const std::string& line : lines) {
        if (line.find("\"event\":\"eat\"") != std::string::npos) eats.push_back(line);
        if (line.find("\"event\":\"fever\"") != std::string::npos) fevers.push_back(line);
    }
    ASSERT_EQ(eats.size(), 1u);
    EXPECT_TRUE(shelltest::hasField(eats[0], "n", "3"));
    EXPECT_TRUE(shelltest::hasField(eats[0], "score", "1800"));
    // The eat event still reports no fever although this very chain starts one. Its score is 36
    // items at 50 points, 1800, so the chain that fills the gauge is not yet paid at the doubled
    // rate.
    EXPECT_TRUE(shelltest::hasField(eats[0], "fever", "false"));
    ASSERT_EQ(fevers.size(), 1u);
    EXPECT_TRUE(shelltest::hasField(fevers[0], "state", "1"));
    EXPECT_TRUE(shelltest::hasField(fevers[0], "lastHit", "false"));
}

// In the tutorial the gauge is full at 6: 24 items give 5.76, and two more pass 6 and are held
// there.
TEST_F(FeverTest, TutorialFeverStartsAtSixAndNeverDrains) {
    FeverMgr& f = build(true);
    f.eat(24);
    EXPECT_FALSE(f.isFever());
    f.eat(2);
    EXPECT_TRUE(f.isFever());
    EXPECT_FLOAT_EQ(f.getMana(), 6.0f);
    ASSERT_GT(stepsUntil(2, true, true), 0.0f);
    // Twenty seconds would empty even a gauge of 8 at 0.8 a second, so an unchanged 6 shows that
    // the tutorial's fever does not drain.
    steps(20.0f, true, true);
    EXPECT_EQ(f.getState(), 2);
    EXPECT_FLOAT_EQ(f.getMana(), 6.0f);
    EXPECT_FLOAT_EQ(f.getTimeOfGame(), 100.0f);
    // The tutorial ends it itself.
    f.offLightNing();
    f.update(STEP, true, true);
    EXPECT_EQ(f.getState(), 3);
}

// The tutorial's hook fills the mana of a game that has not earned it: fever starts as from a
// full gauge, without points; during a fever or after the last hit it changes nothing.
TEST_F(FeverTest, FillManaStartsFeverOnce) {
    FeverMgr& f = build(true);
    // Five items give 1.2 mana, far from full, so the fever that follows can come from fillMana
    // alone.
    f.eat(5);
    const int score = f.getScore();
    f.fillMana();
    EXPECT_TRUE(f.isFever());
    EXPECT_EQ(f.getState(), 1);
    EXPECT_FLOAT_EQ(f.getMana(), 6.0f);
    EXPECT_EQ(f.getScore(), score);
    EXPECT_TRUE(f.getSuperSprite()->isVisible());
    ASSERT_GT(stepsUntil(2, true, true), 0.0f);
    // The ramp is remembered because a fever started anew would reset it; the state alone would
    // not show every restart.
    const float ramp = f.getRamp();
    f.fillMana();
    EXPECT_EQ(f.getState(), 2);
    EXPECT_FLOAT_EQ(f.getRamp(), ramp);
}

TEST_F(FeverTest, ManaDrainsOnlyWhileTheBoardRests) {
    struct DrainCase {
        bool settled;
        bool tutorial;
        float after;
    };
    // Ten items give 2.4 mana, and one second at 0.8 leaves 1.6. That loss appears in a single
    // case, where the board is settled and the step is not a tutorial step. No fever is on here,
    // so this is the drain at rest.
    for (const DrainCase c : {DrainCase{false, false, 2.4f}, DrainCase{true, false, 1.6f}, DrainCase{true, true, 2.4f}}) {
        FeverMgr& f = build(c.tutorial);
        f.eat(10);
        steps(1.0f, c.settled, c.tutorial);
        EXPECT_NEAR(f.getMana(), c.after, 1e-4) << "settled " << c.settled << " tutorial " << c.tutorial;
        EXPECT_NEAR(f.getManaGauge()->getValue(), c.after / maxMana, 1e-4);
    }
    FeverMgr& f = build();
    f.eat(1);
    // One item is worth 0.24 mana while two seconds would take 1.6, so the mana has to stop at 0
    // and not go negative.
    steps(2.0f, true);
    EXPECT_FLOAT_EQ(f.getMana(), 0.0f);
}

// Off, starting (2.125 s), running while 8 mana drain at 0.8 a second, stopping (2.125 s), off.
TEST_F(FeverTest, FourStatesAndTheirTimes) {
    FeverMgr& f = build();
    shelltest::TraceCapture trace;
    f.eat(34);
    ASSERT_EQ(f.getState(), 1);
    KTAniSprite* emblem = f.getLevelEmblem();
    EXPECT_TRUE(emblem->isAnimating());
    EXPECT_EQ(emblem->getStepCount(), 7);
    EXPECT_EQ(emblem->getOpacity(), 255);

    f.update(STEP, false, false);
    // The first flicker step is dark: the ramp has barely begun.
    EXPECT_EQ(f.getLights()[0]->getOpacity(), 0);
    // One step has been run already, so these 134 make 135, one short of the end of the ramp. The
    // ramp climbs 120 a second: 136 / 64 = 2.125 s gives exactly 255, and the next step changes
    // the state.
    EXPECT_EQ(steps(134 * STEP) + 1, 135);
    EXPECT_EQ(f.getState(), 1);
    f.update(STEP, false, false);
    EXPECT_EQ(f.getState(), 2);
    EXPECT_FLOAT_EQ(f.getRamp(), 255.0f);
    // Nothing has drained while the fever was starting, so the run begins with a full gauge.
    EXPECT_FLOAT_EQ(f.getMana(), 8.0f);
    EXPECT_FALSE(f.getSuperSprite()->isVisible());
    EXPECT_FLOAT_EQ(f.getSuperSprite()->getScale(), 1.0f);
    EXPECT_TRUE(f.getManaGauge()->getBar()->isFrameDisplayed((*resource.getFeverTimeFrames())[1]));

    // The emblem plays 0-6 at 0.1 s a frame, by its own update.
    gametest::runFor(0.35f, 1.0f / 100);
    // After 0.35 s at 0.1 s a frame the fourth picture, index 3, is showing. The scene's time
    // moved here, not the manager's, so the mana has not changed meanwhile.
    EXPECT_TRUE(emblem->isFrameDisplayed((*resource.getLevelFragFrames())[3]));

    // The gauge starts to flash once a third of the mana is left (after about 6.7 s).
    steps(6.5f);
    EXPECT_EQ(f.getState(), 2);
    EXPECT_TRUE(f.getManaGauge()->isFlash());
    steps(0.3f);
    EXPECT_TRUE(f.getManaGauge()->isFlash());
    // The 6.5 s and 0.3 s already stepped are added to the rest, and 8 mana at 0.8 a second last
    // 10 s. These steps pass settled as false, so unlike at rest the mana of a running fever
    // drains while the board is moving.
    const float run = 6.8f + stepsUntil(3);
    EXPECT_NEAR(run, 10.0f, 0.05f);
    EXPECT_FALSE(f.getManaGauge()->isFlash());
    EXPECT_TRUE(f.getManaGauge()->getBar()->isFrameDisplayed((*resource.getFeverTimeFrames())[2]));
    EXPECT_TRUE(f.isFever());
    EXPECT_NEAR(stepsUntil(0), 2.125f, 0.02f);

    EXPECT_FALSE(f.isFever());
    EXPECT_FALSE(emblem->isAnimating());
    EXPECT_EQ(emblem->getOpacity(), 80);
    EXPECT_TRUE(emblem->isFrameDisplayed((*resource.getLevelFragFrames())[0]));
    EXPECT_FALSE(f.getLightEffect()->isVisible());
    EXPECT_FALSE(f.getLightEffect()->isUpdateScheduled());
    for (const qe::Sprite* light : f.getLights()) {
        EXPECT_TRUE(light->isFrameDisplayed(lightFrame(0)));
        EXPECT_EQ(light->getOpacity(), 255);
    }
    const std::vector<std::string> events = trace.events("fever");
    // Exactly four events for hundreds of steps: a state is traced when it changes, not at each
    // step.
    ASSERT_EQ(events.size(), 4u);
    const char* states[] = {"1", "2", "3", "0"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(shelltest::hasField(events[i], "state", states[i])) << events[i];
        EXPECT_TRUE(shelltest::hasField(events[i], "lastHit", "false")) << events[i];
    }

    // A second fever cycles the emblem again from the same list.
    f.eat(34);
    gametest::runFor(0.25f, 1.0f / 100);
    EXPECT_EQ(emblem->getStepCount(), 7);
    EXPECT_TRUE(emblem->isFrameDisplayed((*resource.getLevelFragFrames())[2]));
}

TEST_F(FeverTest, ChaseWrapsRoundTheRing) {
    FeverMgr& f = build();
    f.eat(34);
    ASSERT_GT(stepsUntil(2), 0.0f);
    // The run starts at 0, which lies just outside the range the offset keeps afterwards; the
    // first move wraps it.
    EXPECT_FLOAT_EQ(f.getChaseOffset(), 0.0f);
    // 10 units on from 0 wrap to -2016 + 10: light 0 is 2006 along (picture 95, odd), light 95
    // 4001 (picture 190, even).
    f.updateRun(1.0f / 18, true);
    // The chase moves 180 units a second, so 1/18 s is 10 units. A light's picture depends on its
    // distance minus the offset, divided by the spacing of 21: light 0 gives 2006 / 21, so 95, and
    // light 1 gives 2027 / 21, so 96. Even numbers show picture 1 and odd ones picture 2.
    EXPECT_NEAR(f.getChaseOffset(), -2006.0f, 1e-3);
    EXPECT_TRUE(f.getLights()[0]->isFrameDisplayed(lightFrame(2)));
    EXPECT_TRUE(f.getLights()[95]->isFrameDisplayed(lightFrame(1)));
    EXPECT_TRUE(f.getLights()[1]->isFrameDisplayed(lightFrame(1)));
    // From -5 a step of 5.4 units lands on 0.4 - 2016.
    f.updateRun(2001.0f / 180, true);
    // -2006 + 2001 = -5, still below 0, so this long step does not wrap.
    EXPECT_NEAR(f.getChaseOffset(), -5.0f, 1e-2);
    f.updateRun(5.4f / 180, true);
    EXPECT_NEAR(f.getChaseOffset(), 0.4f - 2016.0f, 1e-2);

    for (int i = 0; i < 400; ++i) {
        f.update(0.02f, false, false);
        if (f.getState() != 2) {
            break;
        }
        // From the first move on the offset stays at or above -2016 and below 0, which keeps a
        // light's distance minus the offset positive.
        ASSERT_GE(f.getChaseOffset(), -2016.0f);
        ASSERT_LT(f.getChaseOffset(), 0.0f);
        ASSERT_EQ(f.getLights()[10]->getOpacity(), 255);
    }
}

TEST_F(FeverTest, MoveTimeToLastHitStartsItAtTheNextStep) {
    FeverMgr& f = build();
    f.eat(34);
    ASSERT_GT(stepsUntil(2), 0.0f);
    f.moveTimeToLastHit();
    // The last hit is due with about 12 s left, so 11.5 is already past that point and the next
    // step starts it.
    EXPECT_FLOAT_EQ(f.getTimeOfGame(), 11.5f);
    shelltest::TraceCapture trace;
    f.update(STEP, false, false);
    EXPECT_TRUE(f.isLastHit());
    // The fever was running in state 2. The last hit does not carry it on but sends it back to
    // starting, with the ramp at 0.
    EXPECT_EQ(f.getState(), 1);
    EXPECT_FLOAT_EQ(f.getRamp(), 0.0f);
    EXPECT_FLOAT_EQ(f.getMana(), 8.0f);
    const std::vector<std::string> events = trace.events("fever");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(shelltest::hasField(events[0], "state", "1"));
    EXPECT_TRUE(shelltest::hasField(events[0], "lastHit", "true"));

    // Once below 11.5 the hook moves the clock back up.
    steps(3.0f);
    EXPECT_LT(f.getTimeOfGame(), 11.5f);
    f.moveTimeToLastHit();
    EXPECT_FLOAT_EQ(f.getTimeOfGame(), 11.5f);
}

// Compare with FullManaStartsFever: a fever that the clock starts flashes the gauge but leaves the
// burst hidden.
TEST_F(FeverTest, LastHitWithoutFullManaShowsNoBurst) {
    FeverMgr& f = build();
    f.moveTimeToLastHit();
    f.update(STEP, false, false);
    EXPECT_TRUE(f.isLastHit());
    EXPECT_TRUE(f.isFever());
    EXPECT_FALSE(f.getSuperSprite()->isVisible());
    EXPECT_TRUE(f.getManaGauge()->isFlash());
}

// The chains in eats are eaten within one turn, with a step after each. A text of -1 means that no
// praise is expected, and turnOpen tells whether the turn still counts afterwards.
struct PraiseCase {
    const char* name;
    std::vector<int> eats;
    int text;
    bool turnOpen;
};

void PrintTo(const PraiseCase& c, std::ostream* os) { *os << c.name; }

class FeverPraise : public FeverTest, public testing::WithParamInterface<PraiseCase> {};

// The turn adds up its chains and passes a level at 7, 12 and 17 items; the third level closes the
// turn. A big chain goes straight to its highest level, so 13 at once show text 1 without text 0.
// The largest case is 20 items, 4.8 mana, so no fever can start and clear the texts.
TEST_P(FeverPraise, OneTextPerLevel) {
    const PraiseCase c = GetParam();
    FeverMgr& f = build();
    f.startTurnEat();
    for (int n : c.eats) {
        f.eat(n);
        f.update(STEP, false, false);
    }
    // Reading all visible texts, not just the newest, also proves that a higher level has removed
    // the lower one.
    const std::vector<int> shown = visibleTexts();
    if (c.text < 0) {
        EXPECT_TRUE(shown.empty());
    } else {
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], c.text);
    }
    EXPECT_EQ(f.getTurnCount() >= 0, c.turnOpen);
}

INSTANTIATE_TEST_SUITE_P(Turns, FeverPraise,
                         testing::Values(PraiseCase{"SixShowNothing", {3, 3}, -1, true},
                                         PraiseCase{"SevenShowTheFirst", {4, 3}, 0, true},
                                         PraiseCase{"TwelveReplaceIt", {7, 5}, 1, true},
                                         PraiseCase{"SeventeenCloseTheTurn", {7, 5, 5}, 2, false},
                                         PraiseCase{"ThirteenAtOnceSkipTheFirst", {13}, 1, true},
                                         PraiseCase{"TwentyAtOnceShowOnlyTheLast", {20}, 2, false}),
                         qetest::CaseName());

TEST_F(FeverTest, PraiseRisesAndFadesAtTheBoardCentre) {
    FeverMgr& f = build();
    f.startTurnEat();
    f.eat(8);
    f.update(STEP, false, false);
    ASSERT_EQ(visibleTexts(), std::vector<int>{0});
    const qe::Sprite* text = resource.getListTextEffect()[0];
    EXPECT_EQ(text->getPosition(), qe::Vec2(CX, CY));
    // The text moves by the scene's time, so the manager is not stepped here. Half a second in it
    // has grown and is fading; after 1.05 s altogether it is gone.
    gametest::runFor(0.5f);
    EXPECT_GT(text->getScale(), 1.2f);
    EXPECT_LT(text->getOpacity(), 160);
    gametest::runFor(0.55f);
    EXPECT_FALSE(text->isVisible());
    // The turn ends once the board rests with nothing flying.
    f.update(STEP, true, false);
    EXPECT_EQ(f.getTurnCount(), -1);
}

// Text 2 is taken inside eat, and the fever that the same call starts clears the screen.
TEST_F(FeverTest, ChainThatFillsTheManaShowsNoPraise) {
    FeverMgr& f = build();
    // These 16 items are eaten before the turn opens, so they count for the mana but not for the
    // praise. With the 18 that follow they make 34, just enough to fill the gauge, and 18 alone
    // pass the third praise level, which closes the turn.
    f.eat(16);
    f.startTurnEat();
    f.eat(18);
    EXPECT_TRUE(f.isFever());
    EXPECT_TRUE(visibleTexts().empty());
    EXPECT_EQ(f.getTurnCount(), -1);
}

TEST_F(FeverTest, NoPraiseOnceTheLastHitFeverStops) {
    FeverMgr& f = build();
    f.moveTimeToLastHit();
    f.update(STEP, false, false);
    ASSERT_GT(stepsUntil(3), 0.0f);
    // The last hit's own text, picture 3, appears as its fever stops. It is cleared here so that
    // the check below sees nothing but praise.
    resource.stopAllTextEffect();
    f.startTurnEat();
    f.eat(13);
    f.update(STEP, false, false);
    EXPECT_TRUE(visibleTexts().empty());
}

TEST_F(FeverTest, ScoreRollsUpInSmallRandomSteps) {
    FeverMgr& f = build();
    const int32_t seed = 777;
    LogUtils::setStart(seed);
    f.eat(9);
    f.update(STEP, false, false);
    // The same seed gives the same draw, so the first rolling step can be foretold: the draw
    // modulo 120, starting from a shown score of 0.
    EXPECT_EQ(f.getShownScore(), LogUtils::genRandomNumber(seed) % 120);
    int last = f.getShownScore();
    float t = 0.0f;
    while (f.getShownScore() < 450 && t < 10.0f) {
        f.update(STEP, false, false);
        t += STEP;
        // A remainder modulo 120 is at most 119, so no step may be larger while the gap is this
        // small, and the last one must not overshoot 450.
        ASSERT_LE(f.getShownScore() - last, 119);
        ASSERT_LE(f.getShownScore(), 450);
        last = f.getShownScore();
    }
    EXPECT_EQ(f.getShownScore(), 450);
    EXPECT_EQ(f.getScoreNumber()->getValue(), 450);

    // A large gap goes in steps below a quarter of it.
    f.eat(200);
    // The 200 items are worth 50 points each, a gap of 10000. An eighth of it is 1250, so the
    // shown score must rise by less than 2500.
    const int gap = f.getScore() - f.getShownScore();
    f.update(0.07f, false, false);
    EXPECT_LT(f.getShownScore() - 450, 2 * (gap / 8));
    EXPECT_LE(f.getShownScore(), f.getScore());
}

// The tutorial can be announced by setTutorial before create or by the argument of update; both
// have to keep the stored best untouched.
struct BestCase {
    const char* name;
    bool tutorialBySetter;
    bool tutorialByUpdate;
    int best;
};

void PrintTo(const BestCase& c, std::ostream* os) { *os << c.name; }

class FeverBest : public FeverTest, public testing::WithParamInterface<BestCase> {};

// Beaten, the best is stored at once; the tutorial's score is not the player's.
TEST_P(FeverBest, StoredTheMomentItIsBeaten) {
    const BestCase c = GetParam();
    qe::Settings::getInstance().setIntegerForKey(FeverMgr::HIGH_SCORE_KEY, 200);
    FeverMgr& f = build(c.tutorialBySetter);
    // One step runs before anything is eaten, because in the third case it is the step that tells
    // the manager about the tutorial.
    f.update(STEP, false, c.tutorialBySetter || c.tutorialByUpdate);
    // The first chain brings 150 points, below the stored 200; the second makes 300 and beats it,
    // which in the tutorial cases changes nothing.
    f.eat(3);
    EXPECT_EQ(storedBest(), 200);
    EXPECT_EQ(f.getHighScore(), 200);
    f.eat(3);
    EXPECT_EQ(storedBest(), c.best);
    EXPECT_EQ(f.getHighScore(), c.best);
    // The number on screen rises with the rolling score and never runs ahead of it.
    EXPECT_EQ(f.getHighScoreNumber()->getValue(), 200);
    LogUtils::setStart(777);
    for (int i = 0; i < 200 && f.getShownScore() < f.getScore(); ++i) {
        f.update(STEP, false, c.tutorialBySetter || c.tutorialByUpdate);
        // The number stays at 200 until the rolling score passes it and then follows that score,
        // although the stored best was raised at once.
        EXPECT_LE(f.getHighScoreNumber()->getValue(), std::max(200, f.getShownScore()));
    }
    EXPECT_EQ(f.getShownScore(), f.getScore());
    EXPECT_EQ(f.getHighScoreNumber()->getValue(), c.best);
}

INSTANTIATE_TEST_SUITE_P(Games, FeverBest,
                         testing::Values(BestCase{"Normal", false, false, 300},
                                         BestCase{"TutorialToldBeforeCreate", true, false, 200},
                                         BestCase{"TutorialToldByTheStep", false, true, 200}),
                         qetest::CaseName());

// A whole clock with no input: the last hit after 88 s of board steps, the clock empty before
// its fever runs out, the curtain over the whole screen, then the end screen with the score.
TEST_F(FeverTest, LastHitAtEightyEightSecondsThenTheEnd) {
    FeverMgr& f = build();
    f.eat(3);
    const float dt = 0.02f;
    steps(87.9f, false, false, dt);
    EXPECT_FALSE(f.isLastHit());
    steps(0.2f, false, false, dt);
    EXPECT_TRUE(f.isLastHit());
    EXPECT_EQ(f.getState(), 1);

    {
        // The last hit's end says the time is up, once.
        AudioManager::getInstance()->OnOffSound(true);
        shelltest::TraceCapture sounds;
        while (f.getState() != 3) {
            f.update(dt, false, false);
        }
        f.update(dt, false, false);
        EXPECT_EQ(soundsOf(sounds, FeverMgr::SOUND_TIME_UP), 1);
    }
    EXPECT_FLOAT_EQ(f.getTimeOfGame(), 0.0f);
    EXPECT_EQ(visibleTexts(), std::vector<int>{3});
    while (f.getState() != 0) {
        f.update(dt, false, false);
    }
    // Not before the board has come to rest.
    EXPECT_EQ(f.getCurtain(), nullptr);
    f.update(dt, true, false);
    qe::Sprite* curtain = f.getCurtain();
    ASSERT_NE(curtain, nullptr);
    EXPECT_EQ(curtain->getParent(), scene->getLayer(5));
    EXPECT_EQ(curtain->getOpacity(), 0);
    EXPECT_EQ(curtain->getColor(), qe::Color3B::BLACK);
    const qe::Rect box = gametest::worldBox(curtain);
    EXPECT_LE(box.getMinX(), 0.0f);
    EXPECT_LE(box.getMinY(), 0.0f);
    EXPECT_GE(box.getMaxX(), 540.0f);
    EXPECT_GE(box.getMaxY(), 960.0f);
    // Further steps build no second curtain.
    f.update(dt, true, false);
    EXPECT_EQ(f.getCurtain(), curtain);

    shelltest::TraceCapture trace;
    // The music fades out with the picture, untraced (no music line for it).
    qe::AudioPlayer& player = qe::AudioPlayer::getInstance();
    float heard = player.getBackgroundMusicFade();
    EXPECT_GT(heard, 0.95f);
    for (int i = 0; i < 66; ++i) {
        gametest::runFor(1.0f / 60);
        f.update(1.0f / 60, true, false);
        EXPECT_LE(player.getBackgroundMusicFade(), heard);
        heard = player.getBackgroundMusicFade();
    }
    EXPECT_LT(heard, 0.2f);
    EXPECT_NEAR(heard, 1.0f - curtain->getOpacity() / 255.0f, 0.01f);
    EXPECT_GT(curtain->getOpacity(), 200);
    EXPECT_EQ(qe::Director::getInstance().getRunningScene(), scene);
    gametest::runFor(0.2f);
    EXPECT_NE(qe::Director::getInstance().getRunningScene(), scene);
    const std::vector<std::string> ends = trace.events("end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_TRUE(shelltest::hasField(ends[0], "score", "150"));
    EXPECT_TRUE(shelltest::hasField(ends[0], "best", "150"));
    // Above the best it started with: the end screen celebrates, and the score is in the top ten.
    ASSERT_NE(EndScreen::getInstance(), nullptr);
    EXPECT_TRUE(EndScreen::getInstance()->isNewBest());
    const std::vector<std::string> topten = trace.events("topten");
    ASSERT_EQ(topten.size(), 1u);
    EXPECT_TRUE(shelltest::hasField(topten[0], "score", "150"));
    const std::vector<TopScores::Entry>& list = TopScores::getInstance().entries();
    EXPECT_TRUE(std::any_of(list.begin(), list.end(), [](const TopScores::Entry& e) { return e.score == 150; }));
    // The fade wrote no music line; the game's end stopped the music as it did.
    for (const std::string& line : trace.events("music")) {
        EXPECT_FALSE(shelltest::hasField(line, "action", "\"volume\"")) << line;
    }
}

}  // namespace

namespace {

// The last hit starts with its banner over the board and its sound; the banner pops in and
// is gone about 1.7 s later.
TEST_F(FeverTest, LastHitStartsWithItsBannerAndSound) {
    // Sound is switched on first, so that the count does not hang on a setting left by an earlier
    // test.
    AudioManager::getInstance()->OnOffSound(true);
    FeverMgr& f = build();
    EXPECT_FALSE(f.getLastHitBanner()->isVisible());
    f.moveTimeToLastHit();
    shelltest::TraceCapture trace;
    f.update(STEP, false, false);
    ASSERT_TRUE(f.isLastHit());
    EXPECT_TRUE(f.getLastHitBanner()->isVisible());
    EXPECT_EQ(f.getLastHitBanner()->getPosition(), qe::Vec2(CX, CY));
    gametest::runFor(0.5f);
    // After half a second of scene time the pop is over and the banner stands at full size and
    // opacity.
    EXPECT_FLOAT_EQ(f.getLastHitBanner()->getScale(), 1.0f);
    EXPECT_EQ(f.getLastHitBanner()->getOpacity(), 255);
    gametest::runFor(1.3f);
    EXPECT_FALSE(f.getLastHitBanner()->isVisible());
    // A further second of manager steps, so that a sound repeated at each step of the last hit
    // would be counted.
    steps(1.0f);
    EXPECT_EQ(soundsOf(trace, FeverMgr::SOUND_LAST_HIT), 1) << "once, at its start";
}

// Each of the last five seconds ticks once, as it begins, and the clock bar and its digits turn
// to their warning colour with the first tick; the tutorial's clock (which stands still) never ticks.
TEST_F(FeverTest, LastFiveSecondsTickOnceASecond) {
    AudioManager::getInstance()->OnOffSound(true);
    FeverMgr& f = build();
    const float dt = 0.02f;
    steps(94.9f, false, false, dt);
    ASSERT_NEAR(f.getTimeOfGame(), 5.1f, 0.01f);
    EXPECT_EQ(f.getTickedSecond(), 0);
    EXPECT_EQ(f.getTimeGauge()->getBar()->getColor(), qe::Color3B::WHITE);
    EXPECT_EQ(f.getClockNumber()->getColor(), qe::Color3B::WHITE);
    shelltest::TraceCapture trace;
    const struct {
        float left;
        int ticked;
    } cases[] = {{5.02f, 0}, {4.98f, 5}, {4.02f, 5}, {3.98f, 4}, {2.5f, 3}, {1.5f, 2}, {0.98f, 1}, {0.0f, 1}};
    for (const auto& c : cases) {
        while (f.getTimeOfGame() > c.left) {
            f.update(dt, false, false);
        }
        EXPECT_EQ(f.getTickedSecond(), c.ticked) << c.left << " s left";
    }
    EXPECT_NE(f.getTimeGauge()->getBar()->getColor(), qe::Color3B::WHITE);
    // The digits turn red, every one of them.
    const qe::Color3B red = f.getClockNumber()->getColor();
    EXPECT_EQ(red.r, 255);
    EXPECT_LT(red.g, 100);
    EXPECT_TRUE(f.getClockNumber()->isCascadeColorEnabled());
    steps(2.0f, false, false, dt);
    EXPECT_EQ(soundsOf(trace, FeverMgr::SOUND_CLOCK_TICK), 5);
}

TEST_F(FeverTest, TutorialClockNeverTicks) {
    FeverMgr& f = build(true);
    f.moveTimeToLastHit();
    shelltest::TraceCapture trace;
    // From 11.5 s a moving clock would run out well within these 20 s and tick five times on the
    // way.
    steps(20.0f, false, true);
    EXPECT_EQ(f.getTickedSecond(), 0);
    EXPECT_EQ(soundsOf(trace, FeverMgr::SOUND_CLOCK_TICK), 0);
}

// Praise earned while the "Fever!" burst is over the board waits until the burst has gone,
// then shows at the board's centre as usual.
TEST_F(FeverTest, PraiseWaitsForTheFeverBanner) {
    FeverMgr& f = build();
    f.eat(34);
    ASSERT_TRUE(f.getSuperSprite()->isVisible());
    // The turn is opened after the 34 items, so the praise comes from the 8 that follow: past 7,
    // which is text 0.
    f.startTurnEat();
    f.eat(8);
    f.update(STEP, false, false);
    EXPECT_TRUE(visibleTexts().empty());
    // The waiting text is kept by its picture index, so 0 is a real text and -1 means that none is
    // waiting.
    EXPECT_EQ(f.getPendingPraise(), 0);
    // Stops on the very step that hides the burst, so the check after the loop proves that the
    // praise appears in that same step and not a step later.
    while (f.getSuperSprite()->isVisible()) {
        EXPECT_TRUE(visibleTexts().empty());
        f.update(STEP, false, false);
    }
    EXPECT_EQ(visibleTexts(), std::vector<int>{0});
    EXPECT_EQ(f.getPendingPraise(), -1);
    EXPECT_EQ(resource.getListTextEffect()[0]->getPosition(), qe::Vec2(CX, CY));
}

}  // namespace

// A best score from a file edited by hand is read into 0 ... MAX_SCORE.
TEST(FeverMgrStoredBest, IsInRangeWhenRead) {
    const std::pair<int, int> cases[] = {
        {0, 0}, {12345, 12345}, {-1, 0}, {INT32_MIN, 0}, {INT32_MAX, FeverMgr::MAX_SCORE},
    };
    for (const auto& [stored, read] : cases) {
        shelltest::freshSettings();
        qe::Settings::getInstance().setIntegerForKey(FeverMgr::HIGH_SCORE_KEY, stored);
        EXPECT_EQ(FeverMgr::storedBest(), read) << stored;
    }
}
