#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "framework/ITEButton.h"
#include "framework/ITENumber.h"
#include "mygame/fever/ManaCount.h"
#include "mygame/gameScreen/MapUtils.h"
#include "mygame/screens/EndScreen.h"

#include "framework/KTBarShade.h"
#include "mygame/shell/AndroidPlugin.h"
#include "mygame/shell/GameManager.h"
#include "mygame/shell/HostBridge.h"
#include "mygame/shell/LogUtils.h"
#include "qe/BlendFunc.h"
#include "qe/Label.h"
#include "qe/Sprite.h"
#include "qe/SpriteFrameCache.h"

using screens_test::ScreenTest;
using screens_test::runScreen;
using screens_test::worldPosition;

namespace {

/// Records every host call; the picture goes where the test says.
class RecordingHost : public HostBridge {
public:
    explicit RecordingHost(std::string picture) : picturePath(std::move(picture)) {}
    void callVoid(const char* method, int arg) override { calls.push_back(method + (":" + std::to_string(arg))); }
    std::string callString(const char* method, int arg) override
    {
        calls.push_back(method + (":" + std::to_string(arg)));
        return picturePath;
    }
    int count(const std::string& call) const
    {
        int n = 0;
        for (const std::string& c : calls) {
            n += c == call ? 1 : 0;
        }
        return n;
    }

    std::string picturePath;
    std::vector<std::string> calls;
};

class EndScreenTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The count's steps come from the general random source; a seed of 0 would keep it at 0.
        LogUtils::setStart(20261222);
        auto recording = std::make_unique<RecordingHost>(qetest::makeTempDir() + "/share.png");
        host = recording.get();
        AndroidPlugin::setHost(std::move(recording));
    }
    void TearDown() override
    {
        ScreenTest::TearDown();
        AndroidPlugin::setHost(nullptr);
    }
    EndScreen* build(int score, int best)
    {
        auto* screen = new EndScreen();
        screen->createScene(score, best);
        return runScreen(screen);
    }

    RecordingHost* host = nullptr;
};

TEST_F(EndScreenTest, LayoutOnA540By960Screen)
{
    EndScreen* screen = build(0, 345);
    EXPECT_EQ(EndScreen::getInstance(), screen);
    EXPECT_VEC2_NEAR(worldPosition(screen->getScoreNumber()), 270.0f, 597.0f);
    EXPECT_VEC2_NEAR(worldPosition(screen->getBestNumber()), 270.0f, 519.0f);
    EXPECT_EQ(screen->getBestNumber()->getValue(), 345);
    EXPECT_VEC2_NEAR(worldPosition(screen->getButton(EndScreen::BTN_SHARE)), 378.0f, 433.0f);
    EXPECT_VEC2_NEAR(worldPosition(screen->getButton(EndScreen::BTN_LEADERBOARD)), 378.0f, 352.0f);
    EXPECT_VEC2_NEAR(worldPosition(screen->getButton(EndScreen::BTN_REPLAY)), 365.0f, 188.0f);
    EXPECT_VEC2_NEAR(worldPosition(screen->getButton(EndScreen::BTN_MENU)), 163.0f, 188.0f);
    // The level row hangs on the screen itself, above every layer, inset from the top-left
    // corner.
    EXPECT_EQ(screen->getLevelRow()->getParent(), screen);
    EXPECT_VEC2_NEAR(screen->getLevelRow()->getPosition(), 18.0f, 900.0f);
    EXPECT_VEC2_NEAR(worldPosition(screen->getExpBar()), 168.0f, 876.0f);
    EXPECT_VEC2_NEAR(worldPosition(screen->getLevelLabel()), 114.0f, 915.0f);
    EXPECT_FALSE(screen->getCapturePanel()->isVisible());
    EXPECT_TRUE(screen->getButtonPanel()->isVisible());
    EXPECT_EQ(screen->getShareTries(), 10);
    EXPECT_EQ(host->calls.front(), "sendHighScore:0");
}

class EndScreenCount : public EndScreenTest, public testing::WithParamInterface<int> {};

// The count climbs in bounded steps and stops exactly on the score.
TEST_P(EndScreenCount, ClimbsToTheScoreAndNeverPastIt)
{
    const int score = GetParam();
    EndScreen* screen = build(score, score);
    EXPECT_EQ(screen->getFinalScore(), score);
    const int largestStep = score < 1000 ? 50 : score / 20;
    int previous = screen->getScoreNumber()->getValue();
    EXPECT_LE(previous, largestStep);
    for (int frame = 0; frame < 600 && previous < score; ++frame) {
        qetest::runFrames(1);
        const int value = screen->getScoreNumber()->getValue();
        ASSERT_LE(value, score);
        ASSERT_GE(value, previous);
        ASSERT_LE(value - previous, largestStep * 2) << "two steps at most per frame";
        previous = value;
    }
    EXPECT_EQ(previous, score);
    qetest::runFrames(30);
    EXPECT_EQ(screen->getScoreNumber()->getValue(), score);
}

INSTANTIATE_TEST_SUITE_P(Scores, EndScreenCount, testing::Values(0, 1, 999, 1000, 20000, 123456,
                                                         std::numeric_limits<int>::max()),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Score" + std::to_string(info.param);
                         });

// A large score arrives in about forty steps of 0.03 s.
TEST_F(EndScreenTest, LargeScoreArrivesInAboutASecond)
{
    EndScreen* screen = build(20000, 20000);
    int frames = 0;
    while (screen->getScoreNumber()->getValue() < 20000 && frames < 600) {
        qetest::runFrames(1);
        ++frames;
    }
    EXPECT_GT(frames, 40);
    EXPECT_LT(frames, 160);
}

std::string levelText(int level) { return "level " + std::to_string(level) + "\n"; }

qe::SpriteFrame* emblemFrame(int level)
{
    return qe::SpriteFrameCache::getInstance().getSpriteFrameByName("level_frag.png" + std::to_string(level - 1));
}

// Without a level-up the label names the level at once and the bar slides to the new ratio;
// the experience is added once.
TEST_F(EndScreenTest, ExperienceWithoutLevelUp)
{
    GameManager* manager = GameManager::getInstance();
    const int level = manager->getLevel();
    ASSERT_LE(level, 5) << "the test process gained too many levels";
    const int exp = manager->getExp();
    const int score = std::max(0, (listExpLevel[level] - exp) / 3);
    const float oldRatio = manager->getRatioExp();

    EndScreen* screen = build(score, score);
    EXPECT_EQ(manager->getExp(), exp + score);
    EXPECT_EQ(manager->getLevel(), level);
    EXPECT_EQ(screen->getLevelLabel()->getString(), levelText(level));
    // Drawn solid, so it reads on the dark sky.
    EXPECT_NE(screen->getLevelLabel()->getBlendFunc(), qe::BlendFunc::ADDITIVE);
    EXPECT_TRUE(screen->getLevelEmblem()->isFrameDisplayed(emblemFrame(level)));
    EXPECT_TRUE(screen->getExpBar()->isVisible());
    EXPECT_NEAR(screen->getExpBar()->getShownValue(), oldRatio, 1e-5);

    qetest::runFrames(120);
    EXPECT_NEAR(screen->getExpBar()->getShownValue(), manager->getRatioExp(), 1e-5);
    EXPECT_EQ(manager->getExp(), exp + score);
    EXPECT_EQ(screen->getLevelLabel()->getString(), levelText(level));
}

// A level gained: the old level first (emblem and label agree), the bar fills, then the text names
// the new level and what it unlocked, pops once and stays solid while the new emblem pulses.
TEST_F(EndScreenTest, LevelUpShowsTheNewLevel)
{
    GameManager* manager = GameManager::getInstance();
    const int level = manager->getLevel();
    ASSERT_LE(level, 5) << "the test process gained too many levels";
    const int score = listExpLevel[level] - manager->getExp() + 1;
    const float oldRatio = manager->getRatioExp();

    EndScreen* screen = build(score, score);
    ASSERT_EQ(manager->getLevel(), level + 1);
    EXPECT_EQ(manager->getExp(), 0);
    EXPECT_EQ(screen->getNewLevel(), level + 1);
    EXPECT_EQ(screen->getLevelLabel()->getString(), levelText(level));
    EXPECT_TRUE(screen->getLevelEmblem()->isFrameDisplayed(emblemFrame(level)));
    EXPECT_EQ(screen->getLevelEmblem()->getNumberOfRunningActions(), 0u);

    // 0.36 s wait, the fill of 1 - oldRatio at one per second, then 0.1 s.
    const float changeAt = 0.36f + (1.0f - oldRatio) + 0.1f;
    qetest::runFrames(static_cast<int>(changeAt * 60) - 3);
    EXPECT_EQ(screen->getLevelLabel()->getString(), levelText(level));
    EXPECT_TRUE(screen->getLevelEmblem()->isFrameDisplayed(emblemFrame(level)));
    qetest::runFrames(6);
    EXPECT_EQ(screen->getLevelLabel()->getString(), EndScreen::levelUpText(level + 1));
    EXPECT_TRUE(screen->getLevelEmblem()->isFrameDisplayed(emblemFrame(level + 1)));
    EXPECT_NE(screen->getLevelLabel()->getBlendFunc(), qe::BlendFunc::ADDITIVE);
    EXPECT_EQ(screen->getLevelEmblem()->getNumberOfRunningActions(), 1u);
    // One pop, no blinking: a second later the text stands still at full opacity.
    qetest::runFrames(60);
    EXPECT_EQ(screen->getLevelLabel()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(screen->getLevelLabel()->getOpacity(), 255);
    EXPECT_FLOAT_EQ(screen->getLevelLabel()->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(screen->getExpBar()->getShownValue(), 0.0f);
    EXPECT_EQ(screen->getExpBar()->isVisible(), level + 1 < 6);
    EXPECT_EQ(manager->getLevel(), level + 1) << "the experience is added only once";
}

// Sharing swaps the buttons for the logo, captures the frame drawn without them, tells the
// host and puts the buttons back.
TEST_F(EndScreenTest, ShareCapturesWithoutTheButtons)
{
    EndScreen* screen = build(500, 700);
    screen->onRelease(EndScreen::BTN_SHARE, 0, 0);
    EXPECT_EQ(screen->getShareTries(), 9);
    int captureFrame = -1;
    for (int frame = 1; frame <= 10; ++frame) {
        const bool buttonsShown = screen->getButtonPanel()->isVisible();
        const bool logoShown = screen->getCapturePanel()->isVisible();
        qetest::runFrames(1);
        if (captureFrame < 0 && host->count("getPicturePath:0") == 1) {
            captureFrame = frame;
            // The state the capture was drawn with.
            EXPECT_FALSE(buttonsShown);
            EXPECT_TRUE(logoShown);
        }
    }
    EXPECT_GT(captureFrame, 0);
    EXPECT_EQ(host->count("shareFace:0"), 1);
    EXPECT_TRUE(screen->getButtonPanel()->isVisible());
    EXPECT_FALSE(screen->getCapturePanel()->isVisible());
    EXPECT_EQ(screen->getShareTries(), 10);
    std::FILE* picture = std::fopen(host->picturePath.c_str(), "rb");
    EXPECT_NE(picture, nullptr) << host->picturePath;
    if (picture) {
        std::fclose(picture);
    }
}

// A capture that cannot be saved is retried while tries last: nine attempts, then nothing.
TEST_F(EndScreenTest, FailedCapturesAreRetriedNineTimes)
{
    host->picturePath = "/nonexistent-folder/share.png";
    EndScreen* screen = build(500, 700);
    screen->shareFace();
    qetest::runFrames(120);
    EXPECT_EQ(host->count("getPicturePath:0"), 9);
    EXPECT_EQ(host->count("shareFace:0"), 0);
    EXPECT_EQ(screen->getShareTries(), 0);
    EXPECT_TRUE(screen->getButtonPanel()->isVisible());
    EXPECT_FALSE(screen->getCapturePanel()->isVisible());
    // With the tries used up the share button does nothing.
    screen->shareFace();
    EXPECT_TRUE(screen->getButtonPanel()->isVisible());
}

// Leaving on the frame the picture is taken just leaves: the picture (of the next screen) is
// neither shared nor, when it failed, tried again.
TEST_F(EndScreenTest, LeavingWhileSharingSharesNothing)
{
    for (const bool saved : {true, false}) {
        SCOPED_TRACE(saved ? "picture saved" : "picture not saved");
        if (!saved) {
            host->picturePath = "/nonexistent-folder/share.png";
        }
        EndScreen* screen = build(500, 700);
        screen->retain();
        screen->shareFace();
        qetest::runFrames(4);
        ASSERT_EQ(host->count("getPicturePath:0"), 0);
        // The capture is asked for in the next frame, which also switches the scene.
        qe::Director::getInstance().replaceScene(qe::Scene::create());
        qetest::runFrames(10);
        EXPECT_EQ(host->count("getPicturePath:0"), 1);
        EXPECT_EQ(host->count("shareFace:0"), 0);
        EXPECT_FALSE(screen->isUpdateScheduled());
        screen->release();
        host->calls.clear();
    }
}

TEST_F(EndScreenTest, LeaderboardButtonAsksTheHost)
{
    EndScreen* screen = build(10, 10);
    screen->onPress(EndScreen::BTN_LEADERBOARD, 0, 0);
    screen->onRelease(EndScreen::BTN_LEADERBOARD, 0, 0);
    EXPECT_EQ(host->count("showHighScore:0"), 1);
}

}  // namespace

TEST(EndScreenText, LevelUpNamesWhatTheLevelUnlocked)
{
    const struct {
        int level;
        const char* text;
    } cases[] = {
        {2, "Level 2 - magic ball unlocked"}, {3, "Level 3 - thunder unlocked"},
        {4, "Level 4 - wind unlocked"},       {5, "Level 5 - star unlocked"},
        {6, "Level 6 - water unlocked"},      {7, "Level 7"},
    };
    for (const auto& c : cases) {
        // Like every label text of the game's formatter, with its line feed.
        EXPECT_EQ(EndScreen::levelUpText(c.level), c.text + std::string("\n"));
    }
}

// The best field does not give a new best away: it shows the best the game started with until
// the count passes it, then follows the count up to the new best. Without a new best it shows
// the best all along.
TEST_F(EndScreenTest, BestFieldKeepsTheOldBestUntilTheCountPassesIt)
{
    struct Case {
        int score;
        int best;
        bool beaten;
        int previous;
    };
    for (const Case& c : {Case{2000, 2000, true, 1200}, Case{900, 1200, false, 1200}, Case{700, 700, true, 0}}) {
        SCOPED_TRACE(c.score);
        auto* screen = new EndScreen();
        screen->createScene(c.score, c.best, c.beaten, c.previous);
        runScreen(screen);
        for (int i = 0; i < 150; ++i) {
            const int counted = screen->getScoreNumber()->getValue();
            EXPECT_EQ(screen->getBestNumber()->getValue(), c.beaten ? std::max(c.previous, counted) : c.best)
                << counted;
            qetest::runFrames(1);
        }
        EXPECT_EQ(screen->getScoreNumber()->getValue(), c.score);
        EXPECT_EQ(screen->getBestNumber()->getValue(), c.best);
    }
}

// The screen comes up out of the black the game ended in, over everything it shows, the bars
// beside it too, and the black is gone within half a second.
TEST_F(EndScreenTest, ComesUpOutOfBlack)
{
    auto* screen = new EndScreen();
    screen->createScene(500, 900, false);
    runScreen(screen);
    qe::Sprite* black = screen->getFadeIn();
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black->getParent(), screen);
    EXPECT_GT(black->getLocalZOrder(), screen->getLevelRow()->getLocalZOrder());
    EXPECT_GT(black->getOpacity(), 200);
    const qe::Color4F dark = qe::Director::getInstance().getClearColor();
    EXPECT_LT(dark.r + dark.g + dark.b, 0.1f);
    qetest::runFrames(15);
    EXPECT_GT(black->getOpacity(), 40);
    EXPECT_LT(black->getOpacity(), 215);
    qetest::runFrames(20);
    EXPECT_FALSE(black->isVisible());
    const qe::Color4F bars = KTBarShade::getBarColour();
    const qe::Color4F now = qe::Director::getInstance().getClearColor();
    EXPECT_FLOAT_EQ(now.r + now.g + now.b, bars.r + bars.g + bars.b);
}

// A new best shows its badge and plays its sound once the count has reached the score; any
// other game shows neither.
TEST_F(EndScreenTest, NewBestIsCelebratedWhenTheCountLands)
{
    for (const bool beaten : {true, false}) {
        SCOPED_TRACE(beaten ? "new best" : "no new best");
        screens_test::SoundLog sounds;
        auto* screen = new EndScreen();
        screen->createScene(900, beaten ? 900 : 1200, beaten);
        runScreen(screen);
        qetest::runFrames(10);
        EXPECT_EQ(screen->getNewBestBadge(), nullptr) << "not before the count has landed";
        qetest::runFrames(120);
        ASSERT_EQ(screen->getScoreNumber()->getValue(), 900);
        EXPECT_EQ(sounds.count("new_best.ogg"), beaten ? 1 : 0);
        EXPECT_EQ(screen->getNewBestBadge() != nullptr, beaten);
        if (beaten) {
            EXPECT_TRUE(screen->getNewBestBadge()->isVisible());
            EXPECT_NEAR(screen->getNewBestBadge()->getScale(), 0.62f, 1e-3);
        }
    }
}
