#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReplayFile.h"
#include "ReplayPlayer.h"

namespace {

using testing::ElementsAre;

struct HookLog : qe::AppHooks {
    void onLaunch() override { calls.push_back("launch"); }
    void onEnterBackground() override { calls.push_back("background"); }
    void onEnterForeground() override { calls.push_back("foreground"); }
    void onFocusLost() override { calls.push_back("lost"); }
    void onFocusGained() override { calls.push_back("gained"); }
    std::vector<std::string> calls;
};

ReplayFile parsed(const std::string& frames) {
    ReplayFile file;
    std::string error;
    std::vector<std::string> warnings;
    EXPECT_TRUE(file.parse("quintavo-replay 1\nsize 540 960\ntime 1 2 3\n" + frames, "r.txt",
                           error, warnings))
        << error;
    return file;
}

TEST(ReplayPlayerTest, FocusAndMinimisingReachTheGameAsChangesOnly) {
    // A hand-made file may say what no window does: lose the focus twice, restore a window
    // that was never minimised. The game hears what a window's host would have passed on.
    const ReplayFile file = parsed(
        "0 focus gained\n0 focus lost\n0 focus lost\n0 dt 0.1\n"
        "1 foreground\n1 background\n1 background\n1 focus gained\n1 dt 0.1\n"
        "2 foreground\n2 foreground\n2 focus gained\n2 focus lost\n2 dt 0.1\n");
    HookLog game;
    ReplayPlayer player(file, game);
    player.beforeFrame(0);
    EXPECT_THAT(game.calls, ElementsAre("lost"));
    player.beforeFrame(1);
    player.beforeFrame(2);
    EXPECT_THAT(game.calls, ElementsAre("lost", "background", "gained", "foreground", "lost"));
}

TEST(ReplayPlayerTest, EachFrameRunsWithItsRecordedTime) {
    const ReplayFile file = parsed("0 dt 0.016683\n1 dt 0.25\n");
    HookLog game;
    ReplayPlayer player(file, game);
    EXPECT_EQ(player.frameTime(0, 0.5), 0.016683);
    EXPECT_EQ(player.frameTime(1, 0.5), 0.25);
    EXPECT_EQ(player.frameTime(2, 0.5), 0.5);  // past the recording: what was measured
}

}  // namespace
