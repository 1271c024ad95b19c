#include "mygame/screens/OnGameDialog.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CaseName.h"
#include "ScreenFixture.h"
#include "framework/ITEButton.h"
#include "framework/ITEKeyboardCallback.h"
#include "framework/KTBarShade.h"
#include "framework/KTPanel.h"
#include "framework/ITELayer.h"
#include "mygame/screens/EndScreen.h"
#include "mygame/screens/MenuGame.h"
#include "mygame/shell/AudioManager.h"
#include "mygame/shell/GameScene.h"
#include "qe/InputQueue.h"
#include "qe/KeyCode.h"
#include "qe/Settings.h"
#include "qe/SpriteFrameCache.h"

using screens_test::ScreenTest;
using screens_test::runScreen;
using screens_test::worldPosition;

namespace {

constexpr float FRAME = 1.0f / 60;

qe::SpriteFrame* cachedFrame(const std::string& name)
{
    return qe::SpriteFrameCache::getInstance().getSpriteFrameByName(name);
}

/// Sets both switches for the life of the object; the player's settings are back afterwards.
class ScopedSwitches {
public:
    ScopedSwitches(bool sound, bool music)
        : audio(AudioManager::getInstance()), savedSound(audio->soundOn), savedMusic(audio->musicOn)
    {
        audio->OnOffSound(sound);
        audio->OnOffMusic(music);
    }
    ~ScopedSwitches()
    {
        audio->OnOffSound(savedSound);
        audio->OnOffMusic(savedMusic);
    }
    ScopedSwitches(const ScopedSwitches&) = delete;
    ScopedSwitches& operator=(const ScopedSwitches&) = delete;

private:
    AudioManager* audio;
    bool savedSound;
    bool savedMusic;
};

/// Takes the place of the game scene as the receiver of unrouted touches, and writes them down.
class ForwardedTouches : public ITEKeyboardCallback {
public:
    std::vector<std::string> calls;
    void onITETouchesBegan(const std::vector<qe::Touch*>&, qe::Event*) override { calls.push_back("began"); }
    void onITETouchesMoved(const std::vector<qe::Touch*>&, qe::Event*) override { calls.push_back("moved"); }
    void onITETouchesEnded(const std::vector<qe::Touch*>&, qe::Event*) override { calls.push_back("ended"); }
};

class OnGameDialogTest : public ScreenTest {
protected:
    GameScene* build()
    {
        scene = new GameScene();
        scene->createScene(false);
        runScreen(scene, FRAME);
        dialog = scene->getPauseDialog();
        return scene;
    }

    /// One back key press, as the device delivers it; the frame that dispatches it is run.
    void pressBack()
    {
        qe::InputQueue::getInstance().pushKey(qe::KeyCode::BACK, true);
        qe::InputQueue::getInstance().pushKey(qe::KeyCode::BACK, false);
        frame();
    }

    void touch(qe::InputQueue::Kind kind, int id, const qe::Vec2& at)
    {
        qe::InputQueue::getInstance().pushTouches(kind, {{id, at}});
        frame();
    }
    void tap(int id, const qe::Vec2& at)
    {
        touch(qe::InputQueue::Kind::TouchesBegan, id, at);
        touch(qe::InputQueue::Kind::TouchesEnded, id, at);
    }

    void frame()
    {
        qetest::runFrames(1, FRAME);
        ++frames;
    }
    /// Runs frames until the given time has passed since the counter was last reset.
    void runUntil(float seconds)
    {
        while (static_cast<float>(frames) * FRAME < seconds) {
            frame();
        }
    }

    /// Opens the dialog and lets it pop in completely.
    void openDialog()
    {
        pressBack();
        runUntil(0.4f);
        ASSERT_TRUE(dialog->check());
    }

    /// The id of the dialog's button a finger holds, 0 when none.
    int pressedButton() const
    {
        for (ITEButton* button : {dialog->getResumeButton(), dialog->getMenuButton(),
                                  dialog->getSoundButton(), dialog->getMusicButton()}) {
            if (button->isPressed()) {
                return button->getId();
            }
        }
        return 0;
    }

    /// Where the button is drawn: the centre of its box in world units.
    static qe::Vec2 drawnCentre(const ITEButton* button)
    {
        const qe::Size size = button->getContentSize();
        return button->convertToWorldSpace(qe::Vec2(size.width / 2, size.height / 2));
    }

    GameScene* scene = nullptr;
    OnGameDialog* dialog = nullptr;
    int frames = 0;
};

TEST_F(OnGameDialogTest, ButtonsSitInTheContentAroundTheWindowCentre)
{
    build();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isVisible());
    struct Expected {
        ITEButton* button;
        int id;
        float x;
        float y;
    };
    const Expected buttons[] = {
        {dialog->getResumeButton(), OnGameDialog::ID_RESUME, 270, 570},
        {dialog->getMenuButton(), OnGameDialog::ID_MENU, 270, 480},
        {dialog->getSoundButton(), OnGameDialog::ID_SOUND, 216, 390},
        {dialog->getMusicButton(), OnGameDialog::ID_MUSIC, 324, 390},
    };
    // The backdrop comes first among the dialog's touchables, so every button wins over it.
    const std::vector<ITETouchAble*>& routed = scene->getTouchLayer()->getTouchables();
    std::size_t backdropAt = routed.size();
    for (std::size_t i = 0; i < routed.size(); ++i) {
        if (routed[i] == dialog) {
            backdropAt = i;
        }
    }
    ASSERT_LT(backdropAt, routed.size());
    EXPECT_EQ(dialog->getId(), OnGameDialog::ID_BACKDROP);
    for (const Expected& e : buttons) {
        SCOPED_TRACE(e.id);
        ASSERT_NE(e.button, nullptr);
        EXPECT_EQ(e.button->getParent(), dialog->getContent());
        EXPECT_EQ(e.button->getId(), e.id);
        EXPECT_EQ(e.button->getCallBack(), dialog);
        EXPECT_VEC2_NEAR(worldPosition(e.button), e.x, e.y);
        std::size_t at = 0;
        while (at < routed.size() && routed[at] != e.button) {
            ++at;
        }
        EXPECT_GT(at, backdropAt);
        EXPECT_LT(at, routed.size());
    }
    EXPECT_EQ(dialog->getResumeButton()->getNormalFrame(), cachedFrame("resume.png0"));
    EXPECT_EQ(dialog->getResumeButton()->getPressedFrame(), cachedFrame("resume.png1"));
    EXPECT_EQ(dialog->getMenuButton()->getNormalFrame(), cachedFrame("menu.png0"));
}

struct StartCase {
    const char* name;
    bool sound;
    bool music;
};

void PrintTo(const StartCase& c, std::ostream* os)
{
    *os << c.name << ": sound " << c.sound << ", music " << c.music;
}

class OnGameDialogStart : public OnGameDialogTest, public testing::WithParamInterface<StartCase> {};

// The switches show the stored settings from the start, each on its own.
TEST_P(OnGameDialogStart, SwitchPicturesFollowTheSettings)
{
    const StartCase c = GetParam();
    ScopedSwitches switches(c.sound, c.music);
    build();
    const std::string sound = c.sound ? "sound_on.png" : "sound_off.png";
    const std::string music = c.music ? "music_on.png" : "music_off.png";
    EXPECT_EQ(dialog->getSoundButton()->getNormalFrame(), cachedFrame(sound + "0"));
    EXPECT_EQ(dialog->getSoundButton()->getPressedFrame(), cachedFrame(sound + "1"));
    EXPECT_EQ(dialog->getMusicButton()->getNormalFrame(), cachedFrame(music + "0"));
    EXPECT_EQ(dialog->getMusicButton()->getPressedFrame(), cachedFrame(music + "1"));
}

INSTANTIATE_TEST_SUITE_P(Settings, OnGameDialogStart,
                         testing::Values(StartCase{"SoundOff", false, true},
                                         StartCase{"MusicOff", true, false},
                                         StartCase{"BothOff", false, false},
                                         StartCase{"BothOn", true, true}),
                         qetest::CaseName());

struct SwitchCase {
    const char* name;
    int id;
    const char* key;
    const char* onSheet;
    const char* offSheet;
};

void PrintTo(const SwitchCase& c, std::ostream* os)
{
    *os << c.name << ": button " << c.id << ", " << c.key;
}

class OnGameDialogSwitch : public OnGameDialogTest, public testing::WithParamInterface<SwitchCase> {};

// A tap on a switch flips it, stores it and changes its pictures; the other switch stays.
TEST_P(OnGameDialogSwitch, TapTogglesPicturesAndStoredValue)
{
    const SwitchCase c = GetParam();
    ScopedSwitches switches(true, true);
    build();
    openDialog();
    AudioManager* audio = AudioManager::getInstance();
    const bool isSound = c.id == OnGameDialog::ID_SOUND;
    ITEButton* button = isSound ? dialog->getSoundButton() : dialog->getMusicButton();
    const bool& on = isSound ? audio->soundOn : audio->musicOn;
    const bool& other = isSound ? audio->musicOn : audio->soundOn;

    int touchId = 0;
    for (bool expected : {false, true}) {
        tap(touchId++, worldPosition(button));
        EXPECT_EQ(on, expected);
        EXPECT_TRUE(other);
        EXPECT_EQ(qe::Settings::getInstance().getBoolForKey(c.key, !expected), expected);
        const std::string sheet = expected ? c.onSheet : c.offSheet;
        EXPECT_EQ(button->getNormalFrame(), cachedFrame(sheet + "0"));
        EXPECT_EQ(button->getPressedFrame(), cachedFrame(sheet + "1"));
        EXPECT_TRUE(button->isFrameDisplayed(cachedFrame(sheet + "0")));
    }
    // The switches leave the game paused behind the dialog.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(scene->isGamePaused());
}

INSTANTIATE_TEST_SUITE_P(Switches, OnGameDialogSwitch,
                         testing::Values(SwitchCase{"Sound", OnGameDialog::ID_SOUND, "SOUND_STATE_KEY",
                                                    "sound_on.png", "sound_off.png"},
                                         SwitchCase{"Music", OnGameDialog::ID_MUSIC, "MUSIC_STATE_KEY",
                                                    "music_on.png", "music_off.png"}),
                         qetest::CaseName());

// Resume pressed while the dialog still pops in: the button is hit where it is drawn at that
// scale, the game runs again at once, the dialog shrinks away, and a back press during the
// shrink neither hides it a second time nor pauses again.
// Open, the dialog shows its buttons on the game's panel under its title, and the bars beside
// the game darken with the board; closed, the bars are back at their colour.
TEST_F(OnGameDialogTest, PanelAndTitleBehindTheButtonsAndTheBarsDimmed)
{
    const qe::Color4F saved = KTBarShade::getBarColour();
    const qe::Color4F bars{0.12f, 0.07f, 0.32f, 1.0f};
    KTBarShade::setBarColour(bars);
    build();
    auto brightness = [] {
        const qe::Color4F c = qe::Director::getInstance().getClearColor();
        return c.r + c.g + c.b;
    };
    EXPECT_FLOAT_EQ(brightness(), bars.r + bars.g + bars.b);
    openDialog();
    KTPanel* panel = dialog->getPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getParent(), dialog->getContent());
    EXPECT_TRUE(dialog->getTitle()->isVisible());
    // Every button lies on the panel, the title on its top edge.
    const float top = panel->getPositionY() + panel->getPanelHeight() / 2;
    const float bottom = panel->getPositionY() - panel->getPanelHeight() / 2;
    for (ITEButton* button : {dialog->getResumeButton(), dialog->getMenuButton(), dialog->getSoundButton(),
                              dialog->getMusicButton()}) {
        const qe::Rect box = button->getBoundingBox();
        EXPECT_GE(box.getMinX(), -panel->getPanelWidth() / 2);
        EXPECT_LE(box.getMaxX(), panel->getPanelWidth() / 2);
        EXPECT_GE(box.getMinY(), bottom);
        EXPECT_LE(box.getMaxY(), dialog->getTitle()->getBoundingBox().getMinY());
    }
    EXPECT_FLOAT_EQ(dialog->getTitle()->getPositionY(), top);
    // The backdrop over the board's own dimming: the bars are as dark as the board behind it.
    EXPECT_LT(brightness(), 0.3f * (bars.r + bars.g + bars.b));
    pressBack();
    runUntil(1.0f);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FLOAT_EQ(brightness(), bars.r + bars.g + bars.b);
    KTBarShade::setBarColour(saved);
}

TEST_F(OnGameDialogTest, ResumeDuringThePopInResumesAndHidesOnce)
{
    build();
    ITEButton* resume = dialog->getResumeButton();
    frames = 0;
    pressBack();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(scene->isGamePaused());
    runUntil(0.06f);

    // Small still: right of the drawn box, though inside the box the button has unscaled.
    const float s = dialog->getContent()->getScale();
    ASSERT_LT(s, 0.9f);
    const qe::Size size = resume->getContentSize();
    const qe::Vec2 corner = resume->convertToWorldSpace(qe::Vec2(0, 0));
    const qe::Vec2 beside(corner.x + size.width * (1 + s) / 2, corner.y + size.height * s / 2);
    touch(qe::InputQueue::Kind::TouchesBegan, 1, beside);
    // Only the backdrop takes it (a lift on another button would leave the game).
    ASSERT_EQ(pressedButton(), 0);
    EXPECT_TRUE(dialog->isPressed());
    touch(qe::InputQueue::Kind::TouchesEnded, 1, beside);
    EXPECT_TRUE(scene->isGamePaused());

    touch(qe::InputQueue::Kind::TouchesBegan, 2, drawnCentre(resume));
    ASSERT_EQ(pressedButton(), OnGameDialog::ID_RESUME);
    runUntil(0.15f);
    touch(qe::InputQueue::Kind::TouchesEnded, 2, drawnCentre(resume));
    EXPECT_FALSE(resume->isPressed());
    EXPECT_FALSE(scene->isGamePaused());
    EXPECT_FALSE(dialog->check());

    // The pop-in would have ended at 0.32 s; the shrink runs to about 0.42 s.
    runUntil(0.36f);
    pressBack();
    EXPECT_FALSE(scene->isGamePaused());
    runUntil(0.45f);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(dialog->check());
    EXPECT_FALSE(scene->isGamePaused());

    // Once hidden, back opens it again, and nothing left over from the shrink closes it.
    pressBack();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(scene->isGamePaused());
    runUntil(0.9f);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->check());
    EXPECT_FLOAT_EQ(dialog->getContent()->getScale(), 1.0f);
    EXPECT_TRUE(scene->isGamePaused());
}

// A touch on the darkened area presses no button, changes nothing, and its start never reaches
// the game (so no chain can begin behind the dialog).
TEST_F(OnGameDialogTest, TouchOnTheBackdropReachesNoButtonAndNotTheBoard)
{
    ScopedSwitches switches(true, true);
    build();
    openDialog();
    ForwardedTouches forwarded;
    ITELayer* layer = scene->getTouchLayer();
    layer->setKeyboardCallback(&forwarded);

    const qe::Vec2 spots[] = {{40, 900}, {270, 300}, {500, 40}, {270, 525}};
    int touchId = 0;
    for (const qe::Vec2& at : spots) {
        SCOPED_TRACE(at.y);
        touch(qe::InputQueue::Kind::TouchesBegan, touchId, at);
        EXPECT_TRUE(dialog->isPressed());
        ASSERT_EQ(pressedButton(), 0);
        touch(qe::InputQueue::Kind::TouchesEnded, touchId, at);
        ++touchId;
    }
    layer->setKeyboardCallback(scene);

    for (const std::string& call : forwarded.calls) {
        EXPECT_NE(call, "began");
    }
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(scene->isGamePaused());
    EXPECT_TRUE(AudioManager::getInstance()->soundOn);
    EXPECT_TRUE(AudioManager::getInstance()->musicOn);
    EXPECT_EQ(qe::Director::getInstance().getRunningScene(), scene);
}

// The menu button leaves the game for the main menu straight away: no end screen on the way.
// Once the back key has resumed the game, the shrinking dialog's buttons do nothing: a tap meant
// for the board right after resuming does not leave the game through the menu button.
TEST_F(OnGameDialogTest, ShrinkingDialogTakesNoButtonAction)
{
    build();
    openDialog();
    pressBack();
    ASSERT_TRUE(dialog->isHiding());
    ASSERT_FALSE(scene->isGamePaused());
    tap(0, worldPosition(dialog->getMenuButton()));
    runUntil(1.0f);
    EXPECT_EQ(qe::Director::getInstance().getRunningScene(), scene);
    EXPECT_FALSE(dialog->isVisible());
}

// A finger on the menu button that was not both put down and lifted while the dialog showed
// never leaves the game: put down before the back key or while the dialog shrank, lifted after
// the dialog has gone or once a focus loss has popped it in again.
struct HeldMenuCase {
    const char* name;
    bool downBeforeBack;
    bool reopenBeforeLift;
};

std::ostream& operator<<(std::ostream& out, const HeldMenuCase& c) { return out << c.name; }

class OnGameDialogHeldMenu : public OnGameDialogTest, public testing::WithParamInterface<HeldMenuCase> {};

TEST_P(OnGameDialogHeldMenu, LiftDoesNotLeaveTheGame)
{
    const HeldMenuCase& c = GetParam();
    build();
    openDialog();
    const qe::Vec2 menu = worldPosition(dialog->getMenuButton());
    if (c.downBeforeBack) {
        touch(qe::InputQueue::Kind::TouchesBegan, 0, menu);
        ASSERT_EQ(pressedButton(), OnGameDialog::ID_MENU);
        pressBack();
    } else {
        pressBack();
        touch(qe::InputQueue::Kind::TouchesBegan, 0, menu);
    }
    ASSERT_TRUE(dialog->isHiding());
    if (c.downBeforeBack) {
        EXPECT_EQ(pressedButton(), 0) << "a hide lets go of every hold";
    }
    if (c.reopenBeforeLift) {
        scene->onFocusLost();
        runUntil(frames * FRAME + 0.5f);
        ASSERT_TRUE(dialog->check());
    } else {
        runUntil(frames * FRAME + 0.4f);
        ASSERT_FALSE(dialog->isVisible());
    }
    touch(qe::InputQueue::Kind::TouchesEnded, 0, menu);
    runUntil(frames * FRAME + 0.5f);
    EXPECT_EQ(qe::Director::getInstance().getRunningScene(), scene);
    EXPECT_EQ(scene->isGamePaused(), c.reopenBeforeLift);
}

INSTANTIATE_TEST_SUITE_P(Holds, OnGameDialogHeldMenu,
                         testing::Values(HeldMenuCase{"DownBeforeBackLiftedAfterTheShrink", true, false},
                                         HeldMenuCase{"DownWhileShrinkingLiftedAfterTheShrink", false, false},
                                         HeldMenuCase{"DownWhileShrinkingLiftedWhenShownAgain", false, true}),
                         qetest::CaseName());

// A focus loss while the dialog shrinks away pops it in again: the game ends paused.
TEST_F(OnGameDialogTest, FocusLostWhileShrinkingPausesAgain)
{
    build();
    openDialog();
    pressBack();
    ASSERT_TRUE(dialog->isHiding());
    ASSERT_FALSE(scene->isGamePaused());
    scene->onFocusLost();
    EXPECT_TRUE(scene->isGamePaused());
    EXPECT_FALSE(dialog->isHiding());
    runUntil(frames * FRAME + 1.0f);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(scene->isGamePaused());
    EXPECT_FLOAT_EQ(dialog->getContent()->getScale(), 1.0f);
}

TEST_F(OnGameDialogTest, MenuButtonGoesStraightToTheMenu)
{
    build();
    openDialog();
    tap(0, worldPosition(dialog->getMenuButton()));
    for (int i = 0; i < 30; ++i) {
        qe::Scene* running = qe::Director::getInstance().getRunningScene();
        EXPECT_EQ(dynamic_cast<EndScreen*>(running), nullptr);
        frame();
    }
    EXPECT_NE(dynamic_cast<MenuGame*>(qe::Director::getInstance().getRunningScene()), nullptr);
}

}  // namespace
