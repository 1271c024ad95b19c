// The game's own on-screen controls played through the executable: the pause button in the top
// bar's right corner opens the same dialog as the back key, and the tutorial's skip button in
// the left corner starts a normal game with the tutorial marked done.

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QuintavoRun.h"

using screens_test::GameRun;
using screens_test::readAll;
using screens_test::RunResult;
using screens_test::TraceEvent;

namespace {

// On a 540 x 960 screen: the pause button (30 from the right, on the captions' row), the skip
// button (42 from the left), and the dialog's resume button.
constexpr const char* PAUSE_AT = "510 924";
constexpr const char* SKIP_AT = "42 924";
constexpr const char* DIALOG_RESUME = "270 570";

std::string tap(long frame, const char* at)
{
    std::ostringstream out;
    out << frame << " began 0 " << at << "\n" << frame + 1 << " ended 0 " << at << "\n";
    return out.str();
}

std::vector<std::string> pauseStates(const RunResult& r)
{
    std::vector<std::string> out;
    for (const TraceEvent& e : r.events("pause")) {
        out.push_back(e.field("on"));
    }
    return out;
}

TEST(GameControlsRun, PauseButtonOpensTheDialogAndResumeClosesIt)
{
    GameRun run;
    run.frames = 260;
    run.options = {"--scene", "game"};
    // The second press lands on the open dialog's backdrop: it must not close it or pass through.
    run.input = tap(200, PAUSE_AT) + tap(225, PAUSE_AT) + tap(240, DIALOG_RESUME);
    const RunResult r = run.go();
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(pauseStates(r), (std::vector<std::string>{"true", "false"}));
    const std::vector<TraceEvent> pauses = r.events("pause");
    ASSERT_EQ(pauses.size(), 2u);
    EXPECT_EQ(pauses[0].frame, 201);
    EXPECT_EQ(pauses[1].frame, 241);
    // A press on the button is no touch of the board: no chain starts under it.
    EXPECT_TRUE(r.events("chain").empty());
}

TEST(GameControlsRun, SkipLeavesTheTutorialForANormalGame)
{
    GameRun run;
    run.frames = 300;
    run.options = {"--scene", "tutorial"};
    run.input = tap(240, SKIP_AT);
    const RunResult r = run.go();
    ASSERT_EQ(r.status, 0);
    const std::vector<TraceEvent> games = r.events("game");
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].field("tutorial"), "true");
    EXPECT_EQ(games[1].field("tutorial"), "false");
    EXPECT_EQ(games[1].frame, 241);
    const std::string settings = readAll(r.dataDir + "/settings.txt");
    EXPECT_NE(settings.find("TUTORIAL_KEY bool true"), std::string::npos) << settings;
    EXPECT_EQ(settings.find("HIGH_SCORE_KEY"), std::string::npos) << settings;
    // The tap on the button passed no step of the tutorial.
    EXPECT_EQ(r.events("tutorial").size(), 1u);
}

TEST(GameControlsRun, SkipDoesNothingBehindThePauseDialog)
{
    GameRun run;
    run.frames = 300;
    run.options = {"--scene", "tutorial"};
    run.input = "220 key 6\n" + tap(250, SKIP_AT);
    const RunResult r = run.go();
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.events("game").size(), 1u);
    EXPECT_TRUE(r.events("setting", "key", "TUTORIAL_KEY").empty());
}

}  // namespace
