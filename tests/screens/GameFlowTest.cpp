// The game flow between the screens, driven through the executable.

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CaseName.h"
#include "QuintavoRun.h"

using screens_test::GameRun;
using screens_test::RunResult;
using screens_test::TraceEvent;

namespace {

// The end screen's buttons on a 540 x 960 screen.
constexpr const char* SHARE = "378 433";
constexpr const char* LEADERBOARD = "378 352";
constexpr const char* REPLAY = "365 188";
constexpr const char* MENU = "163 188";

std::string tap(int frame, const char* at)
{
    return std::to_string(frame) + " began 0 " + at + "\n" + std::to_string(frame + 1) +
           " ended 0 " + at + "\n";
}

GameRun endRun(int score, int best, const std::string& input = "", long frames = 150)
{
    GameRun run;
    run.frames = frames;
    run.input = input;
    run.options = {"--scene", "end:" + std::to_string(score) + ":" + std::to_string(best)};
    return run;
}

std::vector<std::string> hostMethods(const RunResult& result)
{
    std::vector<std::string> out;
    for (const TraceEvent& e : result.events("host")) {
        out.push_back(e.field("method"));
    }
    return out;
}

TEST(GameFlow, PlainRunShowsSplashThenMenu)
{
    GameRun run;
    run.frames = 150;
    const RunResult result = run.go();
    ASSERT_EQ(result.status, 0);
    EXPECT_EQ(result.scenes(), (std::vector<std::string>{"Splash", "MenuGame"}));
    // Entering the menu stops the music, it does not start it.
    EXPECT_TRUE(result.events("music", "action", "play").empty());
}

struct ExpCase {
    const char* name;
    int score;
    const char* exp;
    const char* level;
};

void PrintTo(const ExpCase& c, std::ostream* os)
{
    *os << c.name << ": score " << c.score;
}

class EndScreenExperience : public testing::TestWithParam<ExpCase> {};

// A finished game's score is added to the experience exactly once; past the level's threshold
// the level goes up and the experience starts again at 0.
TEST_P(EndScreenExperience, IsAddedOnce)
{
    const ExpCase c = GetParam();
    const RunResult result = endRun(c.score, c.score + 100, "", 200).go();
    ASSERT_EQ(result.status, 0);
    EXPECT_EQ(result.scenes(), std::vector<std::string>{"EndScreen"});
    const auto exp = result.events("setting", "key", "EXP_KEY");
    ASSERT_EQ(exp.size(), 1u);
    EXPECT_EQ(exp[0].field("value"), c.exp);
    const auto level = result.events("setting", "key", "LEVEL_KEY");
    if (c.level[0] == '\0') {
        EXPECT_TRUE(level.empty());
    } else {
        ASSERT_EQ(level.size(), 1u);
        EXPECT_EQ(level[0].field("value"), c.level);
    }
    EXPECT_EQ(hostMethods(result), (std::vector<std::string>{"sendHighScore", "enterEndgame"}));
    EXPECT_EQ(result.events("host", "method", "sendHighScore")[0].field("arg"), std::to_string(c.score));
    EXPECT_EQ(result.events("sound", "file", "end_game.ogg").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Scores, EndScreenExperience,
                         testing::Values(ExpCase{"Small", 500, "500", ""},
                                         ExpCase{"AtTheThreshold", 8230, "8230", ""},
                                         ExpCase{"PastTheThreshold", 9000, "0", "2"}),
                         qetest::CaseName());

// The share button: a few frames later the screen is captured to the host's path, and the host
// is asked to share it.
TEST(GameFlow, EndScreenSharesACapturedPicture)
{
    const RunResult result = endRun(9000, 12000, tap(60, SHARE)).go();
    ASSERT_EQ(result.status, 0);
    const auto captures = result.events("capture");
    ASSERT_EQ(captures.size(), 1u);
    EXPECT_EQ(captures[0].field("ok"), "true");
    // A run given its data folder writes only there: the user's pictures folder stays as it was.
    const std::string path = captures[0].field("path");
    EXPECT_EQ(path, result.dataDir + "/Pictures/Quintavo/quintavo-1.png");
    EXPECT_FALSE(std::filesystem::exists(result.homeDir)) << "the run wrote into its home folder";
    EXPECT_GE(captures[0].frame, 64);
    EXPECT_LE(captures[0].frame, 67);
    std::FILE* picture = std::fopen(path.c_str(), "rb");
    EXPECT_NE(picture, nullptr);
    if (picture) {
        std::fclose(picture);
    }
    // The desktop sends nothing on: the screen says where the picture is.
    EXPECT_TRUE(result.events("host", "method", "shareFace").empty());
    EXPECT_EQ(result.events("host", "method", "getPicturePath").size(), 1u);
    EXPECT_EQ(result.events("sound", "file", "share_score_to_face.mp3").size(), 1u);
}

// The back key on the frame the picture is taken: the screen leaves for the menu and nothing
// is shared.
TEST(GameFlow, EndScreenLeftWhileSharingSharesNothing)
{
    const RunResult result = endRun(5000, 12345, tap(100, SHARE) + "105 key 6\n", 120).go();
    ASSERT_EQ(result.status, 0);
    EXPECT_EQ(result.scenes(), (std::vector<std::string>{"EndScreen", "MenuGame"}));
    ASSERT_EQ(result.events("host", "method", "getPicturePath").size(), 1u);
    EXPECT_EQ(result.events("host", "method", "getPicturePath")[0].frame, 105);
    EXPECT_TRUE(result.events("host", "method", "shareFace").empty());
}

struct LeaveCase {
    const char* name;
    std::string input;
    const char* scene;
    const char* hostCall;
    int hostCalls;
};

void PrintTo(const LeaveCase& c, std::ostream* os)
{
    *os << c.name << ": to " << c.scene;
}

class EndScreenLeaves : public testing::TestWithParam<LeaveCase> {};

TEST_P(EndScreenLeaves, ToTheRightScreen)
{
    const LeaveCase c = GetParam();
    const RunResult result = endRun(300, 300, c.input).go();
    ASSERT_EQ(result.status, 0);
    EXPECT_EQ(result.scenes(), (std::vector<std::string>{"EndScreen", c.scene}));
    EXPECT_EQ(static_cast<int>(result.events("host", "method", c.hostCall).size()), c.hostCalls);
}

// The back key reaches the screen twice, so the menu is built twice; the second one is shown.
INSTANTIATE_TEST_SUITE_P(
    Buttons, EndScreenLeaves,
    testing::Values(LeaveCase{"Replay", tap(60, REPLAY), "GameScene", "enterGame", 1},
                    LeaveCase{"Menu", tap(60, MENU), "MenuGame", "enterMenu", 1},
                    LeaveCase{"BackKey", "60 key 6\n", "MenuGame", "enterMenu", 2}),
    qetest::CaseName());

TEST(GameFlow, ReplayStartsANormalGame)
{
    const RunResult result = endRun(300, 300, tap(60, REPLAY)).go();
    ASSERT_EQ(result.status, 0);
    const auto games = result.events("game");
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].field("tutorial"), "false");
    EXPECT_EQ(result.events("music", "action", "play").size(), 1u);
}

TEST(GameFlow, LeaderboardButtonShowsTheLocalTopTen)
{
    const RunResult result = endRun(300, 300, tap(60, LEADERBOARD)).go();
    ASSERT_EQ(result.status, 0);
    // The desktop has no online leaderboard: the game shows its own list instead of asking.
    EXPECT_TRUE(result.events("host", "method", "showHighScore").empty());
    EXPECT_EQ(result.events("sound", "file", "btn_click.mp3").size(), 1u);
    EXPECT_EQ(result.scenes(), std::vector<std::string>{"EndScreen"});
}

// --scene game and --scene tutorial start a game straight away, with its music and notification.
TEST(GameFlow, SceneOptionStartsAGame)
{
    for (const char* name : {"game", "tutorial"}) {
        SCOPED_TRACE(name);
        GameRun run;
        run.frames = 30;
        run.options = {"--scene", name};
        const RunResult result = run.go();
        ASSERT_EQ(result.status, 0);
        EXPECT_EQ(result.scenes(), std::vector<std::string>{"GameScene"});
        const auto games = result.events("game");
        ASSERT_EQ(games.size(), 1u);
        EXPECT_EQ(games[0].field("tutorial"), std::string(name) == "tutorial" ? "true" : "false");
        EXPECT_EQ(hostMethods(result), std::vector<std::string>{"enterGame"});
        EXPECT_EQ(result.events("music", "action", "play").size(), 1u);
    }
}

// A game started straight away plays its music at the stored volume: switched off in the
// menu of an earlier run, it starts muted.
TEST(GameFlow, SceneOptionGameKeepsTheStoredMusicSwitch)
{
    GameRun menu;
    menu.frames = 110;
    menu.input = tap(100, "130 45");  // the menu's music switch
    menu.options = {"--scene", "menu"};
    const RunResult first = menu.go();
    ASSERT_EQ(first.status, 0);
    ASSERT_EQ(first.events("setting", "key", "MUSIC_STATE_KEY").size(), 1u);

    GameRun game;
    game.frames = 5;
    game.dataDir = first.dataDir;
    game.options = {"--scene", "game"};
    const RunResult second = game.go();
    ASSERT_EQ(second.status, 0);
    std::string volume = "none";
    for (const TraceEvent& e : second.events("music")) {
        if (e.field("action") == "volume") {
            volume = e.field("volume");
        } else if (e.field("action") == "play") {
            break;
        }
    }
    EXPECT_EQ(volume, "0");
}

// On a 3 : 4 screen (540 x 720 design units) the panel sits lower: the play button rests at
// y = 276. A screen wider than that (a landscape window) shows the 540 x 960 design between
// bars, with the button where it is at 9:16.
TEST(GameFlow, ShortScreenPlayButtonPosition)
{
    struct Case {
        const char* size;
        const char* design;
        const char* at;
        bool starts;
    };
    for (const Case& c : {Case{"270x360", "[540,720]", "270 276", true}, Case{"270x360", "[540,720]", "270 350", false},
                          Case{"400x300", "[540,960]", "270 350", true}}) {
        SCOPED_TRACE(std::string(c.size) + " at " + c.at);
        GameRun run;
        run.frames = 200;
        run.input = tap(100, c.at);
        run.size = c.size;
        run.options = {"--scene", "menu"};
        const RunResult result = run.go();
        ASSERT_EQ(result.status, 0);
        const auto start = result.events("start");
        ASSERT_EQ(start.size(), 1u);
        EXPECT_EQ(start[0].field("design"), c.design);
        EXPECT_EQ(result.events("game").size(), c.starts ? 1u : 0u);
    }
}

// The menu preloads the game's music on the shine's third wrap, about 5.9 s after it is shown,
// and not before.
TEST(GameFlow, MenuPreloadsTheMusicWhileIdle)
{
    GameRun run;
    run.frames = 420;
    run.options = {"--scene", "menu"};
    const RunResult result = run.go();
    ASSERT_EQ(result.status, 0);
    const auto preloads = result.events("music", "action", "preload");
    ASSERT_EQ(preloads.size(), 1u);
    EXPECT_EQ(preloads[0].field("file"), "mainmusic.mp3");
    EXPECT_NEAR(preloads[0].frame / 60.0, 5.9, 0.2);
}

}  // namespace
