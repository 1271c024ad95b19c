// The name field on the headless engine: what typing takes, Backspace, OK with a name the
// server would refuse, Skip by key and by touch, and that the screen under it hears nothing
// while it shows.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "mygame/screens/EndScreen.h"
#include "mygame/screens/NameDialog.h"
#include "mygame/shell/AndroidPlugin.h"
#include "mygame/shell/DesktopHost.h"
#include "mygame/shell/LogUtils.h"
#include "qe/Director.h"
#include "qe/InputQueue.h"
#include "qe/KeyCode.h"
#include "qe/Label.h"
#include "qe/Scene.h"
#include "qe/TextInput.h"

using screens_test::ScreenTest;
using screens_test::runScreen;

namespace {

class NameDialogTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        LogUtils::setStart(20261222);
        AndroidPlugin::setHost(std::make_unique<DesktopHost>());
        screen = new EndScreen();
        screen->createScene(1200, 3400);
        dialog = NameDialog::create(screen);
        screen->addChild(dialog);
        runScreen(screen);
        dialog->open("", "Skip", [this](const std::string& name) { answers += "[" + name + "]"; },
                     [this] { answers += "skipped"; });
        qetest::runFrames(30);  // popped in
    }
    void TearDown() override
    {
        qe::TextInput::stop();
        ScreenTest::TearDown();
        AndroidPlugin::setHost(nullptr);
    }

    static void key(int code)
    {
        qe::InputQueue::getInstance().pushKey(code, true);
        qe::InputQueue::getInstance().pushKey(code, false);
        qetest::runFrames(1);
    }
    static void text(const std::string& typed)
    {
        qe::InputQueue::getInstance().pushText(typed);
        qetest::runFrames(1);
    }
    // A tap at a point given from the window's centre.
    static void tap(const qe::Vec2& fromCentre)
    {
        const qe::Vec2 at(270 + fromCentre.x, 480 + fromCentre.y);
        qe::InputQueue::getInstance().pushTouches(qe::InputQueue::Kind::TouchesBegan, {{0, at}});
        qe::InputQueue::getInstance().pushTouches(qe::InputQueue::Kind::TouchesEnded, {{0, at}});
        qetest::runFrames(1);
    }

    EndScreen* screen = nullptr;
    NameDialog* dialog = nullptr;
    std::string answers;
};

TEST_F(NameDialogTest, TakesOnlyTheCharactersOfANameAndBackspaceTakesThemBack)
{
    EXPECT_TRUE(qe::TextInput::isActive());
    EXPECT_EQ(dialog->getTitle(), std::string(NameDialog::TITLE));
    text("Zo\xc3\xab <B>-_.9");  // an o with diaeresis and the brackets are no part of a name
    EXPECT_EQ(dialog->getText(), "Zo B-_.9");
    EXPECT_EQ(dialog->getTextLabel()->getString(), "Zo B-_.9");
    key(qe::KeyCode::ERASE);
    key(qe::KeyCode::ERASE);
    EXPECT_EQ(dialog->getText(), "Zo B-_");
    // The caret stands after the text.
    EXPECT_GT(dialog->getCaret()->getPositionX(), dialog->getTextLabel()->getPositionX() + 40);
    text("\xe6\x97\xa5\xe6\x9c\xac");
    EXPECT_EQ(dialog->getText(), "Zo B-_");
    text(std::string(30, 'x'));
    EXPECT_EQ(dialog->getText().size(), 20u);
    for (int i = 0; i < 25; ++i) {
        key(qe::KeyCode::ERASE);
    }
    EXPECT_EQ(dialog->getText(), "");
    // The speed keys' characters are text while typing, and the speed stays.
    text("0+=");
    EXPECT_EQ(dialog->getText(), "0");
    EXPECT_TRUE(answers.empty());
}

TEST_F(NameDialogTest, OkWithNoNameSaysWhyAndStaysThenEnterTakesTheTrimmedName)
{
    text("   ");
    tap(NameDialog::okCentre());
    EXPECT_TRUE(dialog->isOpen());
    EXPECT_EQ(dialog->getHint()->getString(), NameDialog::INVALID);
    EXPECT_TRUE(answers.empty());
    text("Ann B ");
    key(qe::KeyCode::ENTER);
    EXPECT_EQ(answers, "[Ann B]");
    EXPECT_FALSE(qe::TextInput::isActive());
    qetest::runFrames(30);
    EXPECT_FALSE(dialog->isOpen());
}

TEST_F(NameDialogTest, TouchesAndBackReachOnlyTheField)
{
    // The end screen's menu button lies under the field's panel edge: the tap is the field's.
    tap(qe::Vec2(163 - 270, 188 - 480));
    tap(qe::Vec2(0, 400));
    EXPECT_TRUE(dialog->isOpen());
    EXPECT_EQ(qe::Director::getInstance().getRunningScene(), screen);
    // Back is Skip here; on the end screen it would go to the menu.
    key(qe::KeyCode::BACK);
    qetest::runFrames(2);
    EXPECT_EQ(answers, "skipped");
    EXPECT_EQ(qe::Director::getInstance().getRunningScene(), screen);
    EXPECT_FALSE(qe::TextInput::isActive());
}

TEST_F(NameDialogTest, SkipByTouchAnswersNothing)
{
    text("Bo");
    tap(NameDialog::skipCentre() + qe::Vec2(80, 30));  // near the corner of its target
    EXPECT_EQ(answers, "skipped");
}

TEST_F(NameDialogTest, AFieldLeftWithItsScreenGivesTheKeyboardBack)
{
    ASSERT_TRUE(qe::TextInput::isActive());
    runScreen(qe::Scene::create());
    qetest::runFrames(2);
    EXPECT_FALSE(qe::TextInput::isActive());
}

}  // namespace
