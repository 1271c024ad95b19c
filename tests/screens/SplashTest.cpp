/*
 * Launches the executable at two frame lengths and checks from the recorded events that the splash
 * gives way to the menu once, at the same game time in both.
 */
#include <cmath>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "CaseName.h"
#include "QuintavoRun.h"

using screens_test::GameRun;
using screens_test::RunResult;

namespace {

struct HandOverCase {
    const char* name;
    const char* dt;
    // The same length as dt, as a number; if the two disagree, frame counts convert to the wrong
    // time.
    double seconds;
};

void PrintTo(const HandOverCase& c, std::ostream* os)
{
    *os << c.name << ": dt " << c.dt;
}

class SplashHandOver : public testing::TestWithParam<HandOverCase> {};

// The menu follows 1.5 s of game time after launch, however long the frames are.
TEST_P(SplashHandOver, MenuFollowsAfterOneAndAHalfSeconds)
{
    const HandOverCase c = GetParam();
    GameRun run;
    run.dt = c.dt;
    // Runs a second past the expected switch: about 150 frames at 1/60 s, 50 at 0.05 s.
    run.frames = static_cast<long>(2.5 / c.seconds);
    const RunResult result = run.go();
    ASSERT_EQ(result.status, 0);

    const auto scenes = result.events("scene");
    // A fatal check, because the indexing below needs both entries.
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0].field("name"), "Splash");
    EXPECT_EQ(scenes[0].frame, 0);
    EXPECT_EQ(scenes[1].field("name"), "MenuGame");
    const double handOver = static_cast<double>(scenes[1].frame) * c.seconds;
    // Allows one frame either way: at 0.05 s, frames 29 to 31 pass.
    EXPECT_NEAR(handOver, 1.5, c.seconds + 1e-6) << "menu at frame " << scenes[1].frame;

    // The hand-over is the game manager's menu switch, with its host notification.
    const auto menus = result.events("host", "method", "enterMenu");
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].frame, scenes[1].frame);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, SplashHandOver,
                         testing::Values(HandOverCase{"SixtyPerSecond", "0.0166667", 1.0 / 60},
                                         HandOverCase{"TwentyPerSecond", "0.05", 0.05}),
                         qetest::CaseName());

}  // namespace
