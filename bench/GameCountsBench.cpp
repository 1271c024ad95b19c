// Counts, not times: draw calls and heap allocations of each frame of a real game on the headless
// engine (540 x 960), first at rest with nobody playing, then with the autoplay bot playing
// (chains, refills, super items, fever). Only the frame itself is counted (input dispatch,
// updates, drawing), not the bot's own thinking before it.
//
// Prints one line per phase: frames, draw calls per frame (median, max) and allocations per frame
// (median, mean, max).

#include <algorithm>
#include <cstdio>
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
};

long median(std::vector<long> values)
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
    std::printf("%s: frames %zu, draw calls median %ld max %ld, allocations median %ld mean %.2f max %ld\n", name,
                phase.drawCalls.size(), median(phase.drawCalls),
                *std::max_element(phase.drawCalls.begin(), phase.drawCalls.end()), median(phase.allocations),
                double(total) / double(phase.allocations.size()),
                *std::max_element(phase.allocations.begin(), phase.allocations.end()));
}

}  // namespace

int main()
{
    if (!bench::engineUp("Quintavo counts", "/tmp/quintavo-counts-XXXXXX")) {
        std::fprintf(stderr, "no offscreen GL view\n");
        return 1;
    }
    qe::Director& director = qe::Director::getInstance();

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
            phase->drawCalls.push_back(director.getRenderer()->getDrawCallsLastFrame());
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
