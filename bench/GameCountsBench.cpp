// Counts, not times: draw calls and heap allocations of each frame of a real game on the headless
// engine (540 x 960), first at rest with nobody playing, then with the autoplay bot playing
// (chains, refills, super items, fever). Only the frame itself is counted (input dispatch,
// updates, drawing), not the bot's own thinking before it.
//
// Prints one line per phase: frames, draw calls per frame (median, max), allocations per frame
// (median, mean, max) and the fill per frame in screens (framebuffer pixels covered: median and
// max of the whole, and the median of each part: clear, opaque, blended, stencil marks; then the
// stencil buffer's clears, which are not in the whole). With
// COUNTS_FRAMES set, also how many frames draw each number of calls and each frame that reaches
// the phase's most.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "AutoplayBot.h"
#include "BenchSupport.h"
#include "mygame/gameScreen/MapUtils.h"
#include "mygame/shell/GameScene.h"
#include "qe/Director.h"
#include "qe/Renderer.h"

namespace {

struct Phase {
    std::vector<long> drawCalls;
    std::vector<long> allocations;
    std::vector<double> fill;
    std::vector<double> clear;
    std::vector<double> opaque;
    std::vector<double> blended;
    std::vector<double> stencil;
    std::vector<double> stencilClear;
    std::vector<long> frameNumbers;
};

template <typename T>
T median(std::vector<T> values)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void report(const char* name, const Phase& phase)
{
    long total = 0;
    for (long a : phase.allocations) {
        total += a;
    }
    const long mostCalls = *std::max_element(phase.drawCalls.begin(), phase.drawCalls.end());
    std::printf("%s: frames %zu, draw calls median %ld max %ld, allocations median %ld mean %.2f max %ld, "
                "fill median %.2f max %.2f screens (clear %.2f, opaque %.2f, blended %.2f, stencil %.2f; "
                "stencil clears %.2f)\n",
                name, phase.drawCalls.size(), median(phase.drawCalls), mostCalls, median(phase.allocations),
                double(total) / double(phase.allocations.size()),
                *std::max_element(phase.allocations.begin(), phase.allocations.end()), median(phase.fill),
                *std::max_element(phase.fill.begin(), phase.fill.end()), median(phase.clear), median(phase.opaque),
                median(phase.blended), median(phase.stencil), median(phase.stencilClear));
    if (std::getenv("COUNTS_FRAMES") != nullptr) {
        std::map<long, int> frames;
        for (long calls : phase.drawCalls) {
            ++frames[calls];
        }
        for (const auto& [calls, count] : frames) {
            std::printf("  %s: %d frames draw %ld calls\n", name, count, calls);
        }
        for (std::size_t i = 0; i < phase.drawCalls.size(); ++i) {
            if (phase.drawCalls[i] == mostCalls) {
                std::printf("  %s: frame %ld draws %ld calls\n", name, phase.frameNumbers[i], mostCalls);
            }
        }
    }
}

}  // namespace

int main()
{
    if (!bench::engineUp("Quintavo counts", "/tmp/quintavo-counts-XXXXXX")) {
        std::fprintf(stderr, "no offscreen GL view\n");
        return 1;
    }
    qe::Director& director = qe::Director::getInstance();

    GameScene::packPictures();  // as the game's launch does
    MapUtils::setStart(12345);
    auto* scene = new GameScene();
    scene->createScene(false);
    director.runWithScene(scene);

    AutoplayBot bot(1, nullptr);
    const float dt = 1.0f / 60;
    auto frame = [&](Phase* phase, bool play) {
        if (play) {
            bot.beforeFrame(static_cast<unsigned long>(director.getTotalFrames()));
        }
        const long before = long(bench::g_allocations);
        director.mainLoop(dt);
        if (phase != nullptr) {
            phase->allocations.push_back(long(bench::g_allocations) - before);
            const qe::Renderer& renderer = *director.getRenderer();
            phase->drawCalls.push_back(renderer.getDrawCallsLastFrame());
            const qe::Renderer::Fill fill = renderer.getFillLastFrame();
            phase->fill.push_back(fill.total());
            phase->clear.push_back(fill.clear);
            phase->opaque.push_back(fill.opaque);
            phase->blended.push_back(fill.blended);
            phase->stencil.push_back(fill.stencil);
            phase->stencilClear.push_back(fill.stencilClear);
            phase->frameNumbers.push_back(long(director.getTotalFrames()));
        }
    };
    // The opening drop and the first landings, then the board at rest with its clock running.
    for (int i = 0; i < 300; ++i) {
        frame(nullptr, false);
    }
    Phase rest;
    for (int i = 0; i < 600; ++i) {
        frame(&rest, false);
    }
    Phase play;
    for (int i = 0; i < 3600; ++i) {
        frame(&play, true);
    }
    report("at rest", rest);
    report("autoplay", play);
    director.shutdown();
    return 0;
}
