// The main menu driven through the executable: its buttons, switches and the back key.

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CaseName.h"
#include "QuintavoRun.h"
#include "qe/Settings.h"

using screens_test::GameRun;
using screens_test::RunResult;
using screens_test::TraceEvent;

namespace {

// Where the menu's buttons rest on a 540 x 960 screen once the intro is over (about 1.1 s).
constexpr const char* PLAY = "270 350";
constexpr const char* SHARE = "126 227";
// Alone in its row on the desktop, the leaderboard sits in the middle.
constexpr const char* CENTRE = "270 227";
constexpr const char* RATE = "318 227";
constexpr const char* MORE_GAMES = "414 227";
constexpr const char* SOUND = "45 45";
constexpr const char* MUSIC = "130 45";
constexpr const char* HELP = "495 45";

std::string tap(int frame, const char* at)
{
    return std::to_string(frame) + " began 0 " + at + "\n" + std::to_string(frame + 2) +
           " ended 0 " + at + "\n";
}

GameRun menuRun(const std::string& input, long frames = 200)
{
    GameRun run;
    run.frames = frames;
    run.input = input;
    run.options = {"--scene", "menu"};
    return run;
}

/// A data directory whose settings say the guided tutorial was completed, written by the
/// engine's own store (pointed there for a moment).
std::string tutorialDoneDir()
{
    qe::Settings& settings = qe::Settings::getInstance();
    const std::string previous = settings.getFilePath();
    const std::string dir = screens_test::makeTempDir();
    settings.open(dir);
    settings.setBoolForKey("TUTORIAL_KEY", true);
    settings.flush();
    if (!previous.empty()) {
        settings.open(previous.substr(0, previous.find_last_of('/')));
    }
    return dir;
}

std::vector<std::string> hostMethods(const RunResult& result)
{
    std::vector<std::string> out;
    for (const TraceEvent& e : result.events("host")) {
        out.push_back(e.field("method"));
    }
    return out;
}

TEST(MenuGameFlow, StartsOnTheMenuWithScene)
{
    const RunResult result = menuRun("", 10).go();
    ASSERT_EQ(result.status, 0);
    EXPECT_EQ(result.scenes(), std::vector<std::string>{"MenuGame"});
    EXPECT_EQ(hostMethods(result), std::vector<std::string>{"enterMenu"});
}

struct StartCase {
    const char* name;
    bool tutorialDone;
    const char* button;
    const char* expectTutorial;
};

void PrintTo(const StartCase& c, std::ostream* os)
{
    *os << c.name << ": button at " << c.button;
}

class MenuStartsGame : public testing::TestWithParam<StartCase> {};

// Play asks for the guided game until it was completed; help always asks for it.
TEST_P(MenuStartsGame, AsksForTheRightKindOfGame)
{
    const StartCase c = GetParam();
    GameRun run = menuRun(tap(100, c.button));
    if (c.tutorialDone) {
        run.dataDir = tutorialDoneDir();
    }
    const RunResult result = run.go();
    ASSERT_EQ(result.status, 0);

    const auto games = result.events("game");
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].field("tutorial"), c.expectTutorial);
    EXPECT_EQ(games[0].frame, 102);
    EXPECT_EQ(result.scenes(), (std::vector<std::string>{"MenuGame", "GameScene"}));
    EXPECT_EQ(hostMethods(result), (std::vector<std::string>{"enterMenu", "enterGame"}));
    EXPECT_EQ(result.events("music", "action", "play").size(), 1u);
    EXPECT_EQ(result.events("sound", "file", "btn_click.mp3").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, MenuStartsGame,
    testing::Values(StartCase{"PlayFirstTime", false, PLAY, "true"},
                    StartCase{"PlayAfterTutorial", true, PLAY, "false"},
                    StartCase{"HelpFirstTime", false, HELP, "true"},
                    StartCase{"HelpAfterTutorial", true, HELP, "true"}),
    qetest::CaseName());

struct HostCase {
    const char* name;
    const char* button;
    const char* method;
};

void PrintTo(const HostCase& c, std::ostream* os)
{
    *os << c.name << ": button at " << c.button << " calls " << c.method;
}

class MenuHostButton : public testing::TestWithParam<HostCase> {};

// The desktop has none of these services: their buttons are not shown, and a tap where they
// would be neither clicks nor calls the host. The leaderboard, alone in the row, clicks and
// opens the local top ten without a host call.
TEST_P(MenuHostButton, DesktopShowsNoButtonWithoutItsService)
{
    const HostCase c = GetParam();
    const bool leaderboard = std::string(c.button) == CENTRE;
    const RunResult result = menuRun(tap(100, c.button)).go();
    ASSERT_EQ(result.status, 0);
    EXPECT_TRUE(result.events("host", "method", c.method).empty());
    EXPECT_EQ(result.events("sound", "file", "btn_click.mp3").size(), leaderboard ? 1u : 0u);
    EXPECT_EQ(result.scenes(), std::vector<std::string>{"MenuGame"});
    EXPECT_EQ(hostMethods(result), std::vector<std::string>{"enterMenu"});
}

INSTANTIATE_TEST_SUITE_P(Buttons, MenuHostButton,
                         testing::Values(HostCase{"Share", SHARE, "shareApp"},
                                         HostCase{"HighScore", CENTRE, "showHighScore"},
                                         HostCase{"Rate", RATE, "rateApp"},
                                         HostCase{"MoreGames", MORE_GAMES, "enterGroupGP"}),
                         qetest::CaseName());

// Pressed, slid off and lifted elsewhere: the click is heard but the button does nothing.
TEST(MenuGameFlow, ButtonSlidOffPlaysTheClickButDoesNothing)
{
    const std::string input = "100 began 0 270 350\n"
                              "101 moved 0 270 420\n"
                              "102 moved 0 270 520\n"
                              "103 ended 0 270 520\n"
                              "120 began 0 270 227\n"
                              "121 moved 0 40 300\n"
                              "122 ended 0 40 300\n";
    const RunResult result = menuRun(input).go();
    ASSERT_EQ(result.status, 0);
    const auto clicks = result.events("sound", "file", "btn_click.mp3");
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0].frame, 100);
    EXPECT_EQ(clicks[1].frame, 120);
    EXPECT_EQ(result.scenes(), std::vector<std::string>{"MenuGame"});
    EXPECT_EQ(hostMethods(result), std::vector<std::string>{"enterMenu"});
    EXPECT_TRUE(result.events("game").empty());
}

// The switches store the opposite of their state at every press, and a new run starts from the
// stored value.
TEST(MenuGameFlow, SwitchesToggleAndPersist)
{
    const RunResult first = menuRun(tap(100, MUSIC) + tap(110, SOUND) + tap(120, SOUND)).go();
    ASSERT_EQ(first.status, 0);
    const auto music = first.events("setting", "key", "MUSIC_STATE_KEY");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0].field("value"), "false");
    const auto sound = first.events("setting", "key", "SOUND_STATE_KEY");
    ASSERT_EQ(sound.size(), 2u);
    EXPECT_EQ(sound[0].field("value"), "false");
    EXPECT_EQ(sound[1].field("value"), "true");
    // Switching music off mutes it by volume.
    const auto volumes = first.events("music", "action", "volume");
    ASSERT_FALSE(volumes.empty());
    EXPECT_EQ(std::stod(volumes.back().field("volume")), 0.0);
    // The click of the sound button that switched sound off is still heard (pressed while on);
    // the one that switches it back on is not (pressed while off).
    EXPECT_EQ(first.events("sound", "file", "btn_click.mp3").size(), 2u);

    GameRun again = menuRun(tap(100, MUSIC));
    again.dataDir = first.dataDir;
    const RunResult second = again.go();
    ASSERT_EQ(second.status, 0);
    const auto music2 = second.events("setting", "key", "MUSIC_STATE_KEY");
    ASSERT_EQ(music2.size(), 1u);
    EXPECT_EQ(music2[0].field("value"), "true");
}

struct BackCase {
    const char* name;
    std::vector<int> presses;
    bool leaves;
};

void PrintTo(const BackCase& c, std::ostream* os)
{
    *os << c.name;
}

class MenuBackKey : public testing::TestWithParam<BackCase> {};

// One back press stays; a second one within 2 s leaves the app.
TEST_P(MenuBackKey, LeavesOnlyOnASecondPressWithinTwoSeconds)
{
    const BackCase c = GetParam();
    std::string input;
    for (int frame : c.presses) {
        input += std::to_string(frame) + " key 6\n";
    }
    // A second past the last press: an exit only ever follows a press at once.
    const RunResult result = menuRun(input, c.presses.back() + 60).go();
    ASSERT_EQ(result.status, 0);
    const auto exits = result.events("exit");
    if (c.leaves) {
        ASSERT_EQ(exits.size(), 1u);
        // Ends right after the frame of the last press (the exit line carries the next frame).
        EXPECT_GE(exits[0].frame, c.presses.back());
        EXPECT_LE(exits[0].frame, c.presses.back() + 1);
        EXPECT_EQ(result.trace.back().event, "exit");
    } else {
        EXPECT_TRUE(exits.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Presses, MenuBackKey,
    testing::Values(BackCase{"OnePress", {100}, false},
                    BackCase{"SecondAfterOneSecond", {100, 160}, true},
                    BackCase{"SecondJustInside", {100, 215}, true},
                    BackCase{"SecondAfterThreeSeconds", {100, 280}, false},
                    BackCase{"ThirdAfterARestart", {100, 280, 330}, true}),
    qetest::CaseName());

}  // namespace
