/*
 * Checks how start scene names are parsed: plain words choose a kind, and end:score:best also
 * carries two numbers. One table lists names that must be read, with the fields they give; the
 * other lists names that must be refused without touching the result's kind.
 */
#include "mygame/shell/StartScene.h"

#include <gtest/gtest.h>

#include <string>

#include "mygame/fever/FeverMgr.h"

namespace {

using Kind = StartScene::Kind;

TEST(StartSceneTest, ReadsEachFormAndItsScores) {
    const struct {
        const char* name;
        Kind kind;
        int score, best;
    } cases[] = {
        {"menu", Kind::Menu, 0, 0},
        {"game", Kind::Game, 0, 0},
        {"tutorial", Kind::Tutorial, 0, 0},
        {"end:0:0", Kind::End, 0, 0},
        {"end:1200:3400", Kind::End, 1200, 3400},
        {"end:10000000:10000000", Kind::End, FeverMgr::MAX_SCORE, FeverMgr::MAX_SCORE},
        {"end:007:0", Kind::End, 7, 0},
    };
    for (const auto& c : cases) {
        StartScene scene;
        // Ends the test at the first refusal, since the fields would mean nothing then.
        ASSERT_TRUE(StartScene::parse(c.name, scene)) << c.name;
        EXPECT_EQ(scene.kind, c.kind) << c.name;
        EXPECT_EQ(scene.score, c.score) << c.name;
        EXPECT_EQ(scene.best, c.best) << c.name;
        EXPECT_EQ(scene.earnsNothing(), c.kind == Kind::End) << c.name;
    }
}

TEST(StartSceneTest, RefusesWhatNoGameCanEndWith) {
    for (const char* name :
         {"", "Menu", "menu ", "end", "end:", "end:5", "end:5:", "end::5", "end:-1:0", "end:0:-1",
          "end:+1:0", "end:10000001:0", "end:0:10000001", "end:2147483647:0", "end:99999999999:1",
          "end:1:2:3", "end:1 :2", "end:0x10:0", "gameplay"}) {
        StartScene scene;
        // Set beforehand so that a parse which writes End before it meets the error, as in end:5:,
        // shows up below.
        scene.kind = Kind::Menu;
        EXPECT_FALSE(StartScene::parse(name, scene)) << name;
        EXPECT_EQ(scene.kind, Kind::Menu) << "left unchanged: " << name;
    }
}

}  // namespace
