// Every screen at four screen shapes, from 4:3 to 19.5:9, compared with stored expectations.
//
// Each size runs the executable headless a few times and saves its screenshots in the build
// folder (shapes/<screen>-<size>.png). A screenshot is compared by its signature: the mean
// colour of each 10 x 10 design-unit cell, stored as a small PNG in tests/screens/shapes/. Runs
// are reproducible, so on one machine the signatures match exactly; the tolerance lets a
// driver's different anti-aliasing pass but not a button, a text or a panel that moved.
//
// After a change of the layout that was looked at and meant, store the new signatures with
//   QUINTAVO_UPDATE_SHAPES=1 ctest -R ScreenShapes

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform.h"
#include "QuintavoRun.h"
#include "mygame/shell/ScreenLayout.h"

using screens_test::GameRun;
using screens_test::RunResult;

namespace {

constexpr int CELL = 10;
constexpr int DESIGN_WIDTH = 540;
// A cell differs when a channel of its mean colour is this far off; a few may (a sparkle's
// edge, a glyph's anti-aliasing), a moved element changes far more.
constexpr int CELL_TOLERANCE = 40;
constexpr int CELLS_ALLOWED = 6;

struct Shape {
    const char* name;
    int width;
    int height;
};

void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

struct Shot {
    std::string screen;
    long frame;
};

std::string shapesOut() { return std::string(QUINTAVO_BINARY_DIR) + "/shapes"; }
std::string shapesExpected() { return std::string(QUINTAVO_SOURCE_DIR) + "/tests/screens/shapes"; }

std::string sizeName(const Shape& shape)
{
    return std::to_string(shape.width) + "x" + std::to_string(shape.height);
}

std::string shotPath(const Shape& shape, const std::string& screen)
{
    return shapesOut() + "/" + screen + "-" + sizeName(shape) + ".png";
}

/// One headless run of the game at this shape that saves the listed screenshots.
void runShots(const Shape& shape, const std::vector<Shot>& shots, long frames, const std::vector<std::string>& options,
              const std::string& input = "", const std::string& dataDir = "")
{
    GameRun run;
    run.size = sizeName(shape);
    run.frames = frames;
    run.input = input;
    run.dataDir = dataDir;
    run.options = options;
    for (const Shot& shot : shots) {
        run.options.push_back("--screenshot");
        run.options.push_back(std::to_string(shot.frame) + ":" + shotPath(shape, shot.screen));
    }
    const RunResult r = run.go();
    ASSERT_EQ(r.status, 0) << "the run for " << shots.front().screen << " failed";
}

/// The mean colour of each CELL x CELL design-unit cell, rows from the top.
qe::platform::Image signature(const qe::platform::Image& shot)
{
    const double scale = double(shot.width) / DESIGN_WIDTH;
    qe::platform::Image out;
    out.width = DESIGN_WIDTH / CELL;
    out.height = int(shot.height / scale / CELL + 0.5);
    out.rgba.assign(std::size_t(out.width) * out.height * 4, 255);
    for (int cy = 0; cy < out.height; ++cy) {
        const int y0 = int(cy * CELL * scale);
        const int y1 = std::min(shot.height, int((cy + 1) * CELL * scale));
        for (int cx = 0; cx < out.width; ++cx) {
            const int x0 = int(cx * CELL * scale);
            const int x1 = std::min(shot.width, int((cx + 1) * CELL * scale));
            double sum[3] = {0, 0, 0};
            int n = 0;
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    const uint8_t* px = &shot.rgba[(std::size_t(y) * shot.width + x) * 4];
                    for (int c = 0; c < 3; ++c) {
                        sum[c] += px[c];
                    }
                    ++n;
                }
            }
            uint8_t* cell = &out.rgba[(std::size_t(cy) * out.width + cx) * 4];
            for (int c = 0; c < 3 && n > 0; ++c) {
                cell[c] = uint8_t(sum[c] / n + 0.5);
            }
        }
    }
    return out;
}

/// Compares one screenshot's signature with the stored one (or stores it when asked).
void expectLikeStored(const Shape& shape, const std::string& screen)
{
    qe::platform::Image shot;
    ASSERT_TRUE(qe::platform::decodeImage(shotPath(shape, screen), shot)) << shotPath(shape, screen);
    const qe::platform::Image got = signature(shot);
    const std::string name = screen + "-" + sizeName(shape) + ".png";
    qe::platform::savePng(shapesOut() + "/signature-" + name, got);
    const std::string stored = shapesExpected() + "/" + name;
    if (std::getenv("QUINTAVO_UPDATE_SHAPES") != nullptr) {
        ASSERT_TRUE(qe::platform::savePng(stored, got)) << stored;
        return;
    }
    qe::platform::Image want;
    ASSERT_TRUE(qe::platform::decodeImage(stored, want))
        << "no stored signature " << stored << " (QUINTAVO_UPDATE_SHAPES=1 stores it)";
    ASSERT_EQ(want.width, got.width) << name;
    ASSERT_EQ(want.height, got.height) << name;
    std::ostringstream cells;
    int differing = 0;
    for (int cy = 0; cy < got.height; ++cy) {
        for (int cx = 0; cx < got.width; ++cx) {
            const std::size_t at = (std::size_t(cy) * got.width + cx) * 4;
            int worst = 0;
            for (int c = 0; c < 3; ++c) {
                worst = std::max(worst, std::abs(int(got.rgba[at + c]) - int(want.rgba[at + c])));
            }
            if (worst > CELL_TOLERANCE) {
                if (++differing <= 12) {
                    cells << " (" << cx * CELL << ", " << cy * CELL << ")";
                }
            }
        }
    }
    EXPECT_LE(differing, CELLS_ALLOWED) << name << ": " << differing << " cells differ, at x, y from the top left:"
                                        << cells.str() << "; the screenshot is " << shotPath(shape, screen);
}

class ScreenShapes : public testing::TestWithParam<Shape> {};

TEST_P(ScreenShapes, EveryScreenLooksAsStored)
{
    const Shape& shape = GetParam();
    std::filesystem::create_directories(shapesOut());

    // The menu of a player with a best score, just after a first back press.
    const std::string player = screens_test::makeTempDir();
    screens_test::writeFile(player + "/settings.txt", "# Quintavo settings, version 1\nHIGH_SCORE_KEY int 12450\n");
    runShots(shape, {{"menu", 110}}, 111, {"--scene", "menu"}, "90 key 6\n", player);

    // The tutorial's first step, and its panel of super items after three chains and a tap.
    // The board moves with the screen's shape: the chains are dragged through its cells here.
    const float boardY = ScreenLayout::forScreen(DESIGN_WIDTH, DESIGN_WIDTH * float(shape.height) / shape.width).boardY();
    auto drag = [boardY](long frame, const std::vector<int>& cells) {
        std::ostringstream line;
        line << frame << " drag 0";
        for (int id : cells) {
            line << " " << 270 + (id % 7 - 3) * 69 << " " << boardY + float(id / 7 - 3) * 69;
        }
        return line.str() + "\n";
    };
    const std::string tutorial = drag(210, {1, 9, 3}) + drag(390, {21, 29, 37}) + drag(570, {12, 19, 26, 33}) +
                                 "750 began 0 270 100\n751 ended 0 270 100\n";
    runShots(shape, {{"tutorial", 200}, {"tutorial-panel", 880}}, 881, {"--scene", "tutorial", "--fast"}, tutorial);

    // A game at rest, then paused by the back key.
    runShots(shape, {{"game", 190}, {"pause", 240}}, 241, {"--scene", "game", "--fast"}, "200 key 6\n");
    // Fever, in a game the bot plays.
    runShots(shape, {{"fever", 600}}, 601, {"--scene", "game", "--fast", "--autoplay", "--seed-bot", "1"});
    runShots(shape, {{"end", 110}}, 111, {"--scene", "end:1200:3400"});

    for (const char* screen : {"menu", "tutorial", "tutorial-panel", "game", "pause", "fever", "end"}) {
        expectLikeStored(shape, screen);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenShapes,
                         testing::Values(Shape{"Tablet4x3", 768, 1024}, Shape{"Phone16x9", 540, 960},
                                         Shape{"Phone19x9", 1080, 2340}, Shape{"Phone20x9", 720, 1600}),
                         [](const testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

}  // namespace
