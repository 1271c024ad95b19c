// A whole autoplayed game in one process, as `--fast --autoplay --scene game` plays it: the bot
// plays a 100 s game from the first frame to the end screen, every frame updated and none
// drawn, on a fresh settings folder each game (so nearly every chain writes a new best, as in a
// first game). Reports the game's frames per second and how many times faster than real time
// it runs, without the process's start-up and exit (which the whole-process figure of
// scripts/bench.sh includes).

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <time.h>

#include <cstdlib>
#include <string>

#include "AutoplayBot.h"
#include "mygame/screens/EndScreen.h"
#include "mygame/shell/QuintavoApp.h"
#include "qe/Director.h"
#include "qe/LocalTime.h"
#include "qe/Settings.h"
#include "qe/TextureCache.h"

namespace {

constexpr float DT = 1.0f / 60;
// A game lasts 100 s; the end screen follows a few seconds later.
constexpr unsigned long MAX_FRAMES = 7200;

double wallSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_AutoplayedGame_Fast(benchmark::State& state) {
    if (!bench::engineUp("Quintavo autoplay benchmark", "/tmp/quintavo-autoplay-bench-XXXXXX")) {
        state.SkipWithError("no offscreen GL view");
        return;
    }
    qe::Director& director = qe::Director::getInstance();
    qe::TextureCache::getInstance().setDecodeOnFirstDraw(true);
    qe::LocalTime clock;
    clock.yearDay = 60;
    clock.hour = 10;
    clock.minute = 30;
    qe::LocalTime::setFixed(clock);
    unsigned long frames = 0;
    int games = 0;
    for (auto _ : state) {
        state.PauseTiming();
        char dir[64];
        std::snprintf(dir, sizeof dir, "/tmp/quintavo-autoplay-bench-XXXXXX");
        if (mkdtemp(dir) != nullptr) {
            qe::Settings::getInstance().open(dir);
        }
        QuintavoApp app;
        app.setStartScene("game");
        AutoplayBot bot(uint32_t(1 + games), nullptr);
        director.setDrawingEnabled(false);
        state.ResumeTiming();

        const double t0 = wallSeconds();
        app.onLaunch();
        unsigned long frame = 0;
        for (; frame < MAX_FRAMES; ++frame) {
            bot.beforeFrame(frame);
            director.mainLoop(DT);
            if (dynamic_cast<EndScreen*>(director.getRunningScene()) != nullptr) {
                break;
            }
        }
        state.SetIterationTime(wallSeconds() - t0);
        frames += frame + 1;
        ++games;
        state.PauseTiming();
        director.reset();
        state.ResumeTiming();
    }
    state.counters["frames_per_game"] = double(frames) / double(games);
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["x_real_time"] = benchmark::Counter(double(frames) * DT, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AutoplayedGame_Fast)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
