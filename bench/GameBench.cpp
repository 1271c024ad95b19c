// A game's board under load: one board step at rest (49 items and the fever manager), and the
// heaviest frames a game can bring: the whole board exploding in fever mode (49 bursts pulled
// into the black hole, 49 score pictures, the refill). Reports the CPU time of the frame's
// updates and actions (the game's own work, without drawing), the same frames drawn (offscreen
// GL through Mesa, driver included), and the heap allocations per frame once the pools are warm.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <execinfo.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>

#include "../engine/platform/Platform.h"
#include "mygame/fever/FeverMgr.h"
#include "mygame/gameScreen/BaseItem.h"
#include "mygame/gameScreen/GameMapController.h"
#include "mygame/gameScreen/MapUtils.h"
#include "mygame/shell/GameScene.h"
#include "mygame/shell/LogUtils.h"
#include "qe/Director.h"
#include "qe/FileUtils.h"
#include "qe/GLView.h"
#include "qe/Scheduler.h"
#include "qe/Settings.h"
#include "qe/Touch.h"
#include "mygame/gameScreen/MapResource.h"

using bench::g_allocations;
using bench::g_trap;

namespace {

constexpr float DT = 1.0f / 60;
// Rounds that grow the pools (effects still orbiting the hole from one round make the next take
// new ones) before anything is counted.
constexpr int WARM_ROUNDS = 8;

bool engineUp() {
    static const bool up = [] {
        if (!bench::engineUp("Quintavo game benchmark", "/tmp/quintavo-game-bench-XXXXXX")) {
            return false;
        }
        GameScene::packPictures();  // as the game's launch does
        return true;
    }();
    return up;
}

/// CPU time of this thread: the driver's worker threads are not counted.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

GameMapController* board() { return GameMapController::getInstance(); }

/// A fresh game, dropped in and at rest.
void newGame() {
    LogUtils::setStart(4242);
    MapUtils::setStart(4242);
    auto* scene = new GameScene();
    scene->createScene(false);
    qe::Director& director = qe::Director::getInstance();
    if (director.getRunningScene() == nullptr) {
        director.runWithScene(scene);
    } else {
        director.replaceScene(scene);
    }
    for (int i = 0; i < 400; ++i) {
        director.mainLoop(DT);
    }
}

bool boardBusy() {
    if (!board()->isSettled()) {
        return true;
    }
    for (const BaseItem* item : board()->getItems()) {
        if (item->state() == STATE_BOOM || item->state() == STATE_FALLING) {
            return true;
        }
    }
    return false;
}

/// One frame: the updates and actions alone (the game's work), or the whole frame drawn.
void frame(bool draw) {
    if (draw) {
        qe::Director::getInstance().mainLoop(DT);
    } else {
        qe::Scheduler::getInstance().update(DT);
    }
}

/// The whole board explodes in fever mode; every frame until it has refilled is measured.
void explodeInFever(benchmark::State& state, bool draw) {
    if (!engineUp()) {
        state.SkipWithError("no offscreen GL view");
        return;
    }
    newGame();
    std::size_t frames = 0;
    std::size_t allocations = 0;
    double worst = 0.0;
    double total = 0.0;
    int round = 0;
    for (auto _ : state) {
        if (!board()->isFever()) {
            board()->getFeverMgr()->eat(40);
        }
        double spent = 0.0;
        bool first = true;
        do {
            const std::size_t before = g_allocations;
            const double t0 = threadSeconds();
            g_trap = round >= WARM_ROUNDS && bench::trapWanted();
            if (first) {
                // The explosion starts inside the first frame, with the score pictures a
                // whole-board explosion by effects raises.
                board()->eatAll();
                for (BaseItem* item : board()->getItems()) {
                    board()->showScoreEate(item);
                }
                first = false;
            }
            frame(draw);
            g_trap = false;
            const double t = threadSeconds() - t0;
            // The first rounds grow the pools and the engine's lists.
            if (round >= WARM_ROUNDS) {
                allocations += g_allocations - before;
                worst = std::max(worst, t);
                total += t;
                ++frames;
            }
            spent += t;
        } while (boardBusy());
        state.SetIterationTime(spent);
        ++round;
    }
    state.counters["mean_frame_us"] = frames ? total / double(frames) * 1e6 : 0.0;
    state.counters["worst_frame_us"] = worst * 1e6;
    state.counters["allocs_per_frame"] = frames ? double(allocations) / double(frames) : 0.0;
}

void BM_GameFrame_EatAllInFever_Update(benchmark::State& state) { explodeInFever(state, false); }
BENCHMARK(BM_GameFrame_EatAllInFever_Update)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_GameFrame_EatAllInFever_Drawn(benchmark::State& state) { explodeInFever(state, true); }
BENCHMARK(BM_GameFrame_EatAllInFever_Drawn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

/// Every item on the board turned super, then a chain through the bottom row sets them all off:
/// the row's fire balls hit super items of every kind, whose effects hit further ones, until the
/// board has refilled. Every frame until then is measured.
void allSupersSetOff(benchmark::State& state, bool draw) {
    if (!engineUp()) {
        state.SkipWithError("no offscreen GL view");
        return;
    }
    newGame();
    static const int kinds[] = {0, 1, 2, 4, 5, 6};
    std::size_t frames = 0;
    std::size_t allocations = 0;
    double worst = 0.0;
    double total = 0.0;
    int round = 0;
    for (auto _ : state) {
        for (int id = 0; id < GameMapController::CELLS; ++id) {
            BaseItem* item = board()->getItem(id);
            item->setType(id < 7 ? 5 : kinds[(id * 5) % 6]);
            item->setState(STATE_EVOL);
        }
        for (int i = 0; i < 300 && (boardBusy() || !board()->getItem(48)->isSuper() ||
                                    board()->getItem(48)->state() != STATE_NORMAL);
             ++i) {
            frame(false);
        }
        double spent = 0.0;
        bool first = true;
        do {
            const std::size_t before = g_allocations;
            const double t0 = threadSeconds();
            g_trap = round >= 2 && bench::trapWanted();
            if (first) {
                // The finger runs along the bottom row and lifts: one chain of seven fire items.
                qe::Touch touch(0, board()->getTruePosition(0, 0));
                board()->onTouchBegan(&touch, nullptr);
                for (int col = 1; col < 7; ++col) {
                    touch.moveTo(board()->getTruePosition(col, 0));
                    board()->onTouchMoved(&touch, nullptr);
                }
                board()->onTouchEnded(&touch, nullptr);
                first = false;
            }
            frame(draw);
            g_trap = false;
            const double t = threadSeconds() - t0;
            if (round >= 2) {
                allocations += g_allocations - before;
                worst = std::max(worst, t);
                total += t;
                ++frames;
            }
            spent += t;
        } while (boardBusy() || board()->getMapResource()->onUsingEffect());
        state.SetIterationTime(spent);
        ++round;
    }
    state.counters["mean_frame_us"] = frames ? total / double(frames) * 1e6 : 0.0;
    state.counters["worst_frame_us"] = worst * 1e6;
    state.counters["allocs_per_frame"] = frames ? double(allocations) / double(frames) : 0.0;
    state.counters["frames_per_round"] = double(frames) / double(std::max(1, round - 2));
}

void BM_GameFrame_AllSupersSetOff_Update(benchmark::State& state) { allSupersSetOff(state, false); }
BENCHMARK(BM_GameFrame_AllSupersSetOff_Update)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_GameFrame_AllSupersSetOff_Drawn(benchmark::State& state) { allSupersSetOff(state, true); }
BENCHMARK(BM_GameFrame_AllSupersSetOff_Drawn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

/// One board step with everything at rest: 49 items and the fever manager.
void BM_BoardStep_AtRest(benchmark::State& state) {
    if (!engineUp()) {
        state.SkipWithError("no offscreen GL view");
        return;
    }
    newGame();
    std::size_t allocations = 0;
    std::size_t steps = 0;
    for (auto _ : state) {
        const std::size_t before = g_allocations;
        board()->updateSmooth(0.016f);
        allocations += g_allocations - before;
        ++steps;
    }
    state.counters["allocs_per_step"] = double(allocations) / double(steps);
}
BENCHMARK(BM_BoardStep_AtRest)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
