// The heaviest moment the effects see: the whole board exploding at once in fever mode (49
// bursts of 18 particles pulled into the black hole) while five fire balls fly with their
// trails. Reports the CPU time of the effects' per-frame updates (the burst frame on its own
// and the average frame of the whole show), the frame time with drawing (offscreen GL), and
// the heap allocations per frame once the pools have grown.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "../engine/platform/Platform.h"
#include "framework/SpriteUtils.h"
#include "mygame/effects/FireBall.h"
#include "mygame/effects/KTParticalEffect.h"
#include "mygame/shell/LogUtils.h"
#include "qe/Director.h"
#include "qe/FileUtils.h"
#include "qe/GLView.h"
#include "qe/Layer.h"
#include "qe/Scene.h"
#include "qe/Scheduler.h"
#include "qe/Settings.h"

using bench::g_allocations;
using bench::g_trap;

namespace {

constexpr float DT = 1.0f / 60;
constexpr int BOARD = 7;
constexpr float CELL = 69.0f;
constexpr float CENTRE_X = 270.0f;
constexpr float CENTRE_Y = 410.0f;
const qe::Vec3 BLACK_HOLE(270.0f, 800.0f, 68000.0f);
constexpr int FIRE_BALLS = 5;
// A fire ball's jump onto its target takes 0.75 s.
constexpr int FIRE_BALL_FRAMES = 45;

const char* const PARTICLE_BY_TYPE[] = {"particle_magic", "particle_water", "particle_elect", "particle_star",
                                        "particle_grass", "particle_fire",  "particle_wind"};

bool engineUp() {
    static bool up = [] {
        if (!bench::engineUp("Quintavo effects benchmark", "/tmp/quintavo-effects-bench-XXXXXX")) {
            return false;
        }
        std::vector<std::string> names = {
            "star4",          "star5",          "starPoint",     "star8",          "star4big",
            "star8big",       "star6",          "star_none",     "particle_fire",  "particle_water",
            "particle_wind",  "particle_star",  "particle_magic", "particle_grass", "particle_elect"};
        SpriteUtils::loadImageToCache("particles.png", 0, 0, 128, 128, 4, 4, &names);
        return true;
    }();
    return up;
}

/// The board's effect layer with pools as the board keeps them: taken when hidden, else new.
class Show {
public:
    Show() {
        scene = qe::Scene::create();
        layer = qe::Layer::create();
        scene->addChild(layer);
        qe::Director& director = qe::Director::getInstance();
        if (director.getRunningScene() == nullptr) {
            director.runWithScene(scene);
        } else {
            director.replaceScene(scene);
        }
        director.mainLoop(DT);
        LogUtils::setStart(1234567);
        // Warm-up: the pools and the engine's lists and vertex buffers grow to their working size.
        // A trail's pool grows to the most particles it ever has alive at once, which depends on
        // the drawn lifetimes; a few rounds bring it close to that.
        for (int i = 0; i < 10; ++i) {
            start();
            while (running()) {
                frame(i == 0);
            }
        }
    }

    /// Every cell explodes into the black hole and a fire item throws its five balls.
    void start() {
        for (int row = 0; row < BOARD; ++row) {
            for (int column = 0; column < BOARD; ++column) {
                KTParticalEffect* effect = takeEffect();
                effect->setPosition(CENTRE_X + float(column - 3) * CELL, CENTRE_Y + float(row - 3) * CELL);
                effect->setColor(PARTICLE_BY_TYPE[(row * BOARD + column) % 7]);
                effect->setNumberTurnGen(1);
                effect->setBlackHole(BLACK_HOLE);
            }
        }
        for (int k = 0; k < FIRE_BALLS; ++k) {
            FireBall* ball = takeBall();
            ball->setPosition(CENTRE_X, CENTRE_Y);
            ball->create(3, 54.0f, 5.0f, 15.707107f, 8.0f, 0.0f, 0.0f, qe::Color3B(240, 72, 16), 33, "star4");
            jumpTo[std::size_t(k)] = qe::Vec2(CENTRE_X + float(k - 2) * 2 * CELL, CENTRE_Y + float((k % 3) - 1) * 2 * CELL);
        }
        ballFrame = 0;
    }

    /// One frame: the effects' updates alone, or the director's whole frame with drawing.
    void frame(bool draw) {
        carryBalls();
        if (draw) {
            qe::Director::getInstance().mainLoop(DT);
        } else {
            qe::Scheduler::getInstance().update(DT);
        }
    }

    bool running() const {
        for (const KTParticalEffect* effect : effects) {
            if (effect->isVisible()) {
                return true;
            }
        }
        return false;
    }

    /// True when the next frame throws the bursts.
    bool bursting() const { return effects.front()->getTimeToNextBurst() <= DT; }

    std::size_t visibleParticles() const {
        std::size_t n = 0;
        for (const KTParticalEffect* effect : effects) {
            n += std::size_t(effect->countVisibleParticles());
        }
        return n;
    }

    std::size_t particles() const {
        std::size_t n = 0;
        for (const KTParticalEffect* effect : effects) {
            n += effect->getListEmitter().size();
        }
        return n;
    }

private:
    KTParticalEffect* takeEffect() {
        for (KTParticalEffect* effect : effects) {
            if (!effect->isVisible()) {
                effect->scheduleUpdate();
                effect->setVisible(true);
                effect->setState(PEFFECT_GENERATE);
                return effect;
            }
        }
        auto* effect = new KTParticalEffect();
        effect->createPartical();
        layer->addChild(effect);
        effects.push_back(effect);
        return effect;
    }

    FireBall* takeBall() {
        for (FireBall* ball : balls) {
            if (!ball->isVisible()) {
                ball->setVisible(true);
                return ball;
            }
        }
        auto* ball = new FireBall();
        layer->addChild(ball);
        balls.push_back(ball);
        return ball;
    }

    /// The balls ride a jump of 50 units from the centre to their targets, as the board's jump
    /// action would carry them (done by hand so the engine's action objects stay out of the count).
    void carryBalls() {
        if (ballFrame > FIRE_BALL_FRAMES) {
            return;
        }
        const float t = float(ballFrame) / FIRE_BALL_FRAMES;
        for (int k = 0; k < FIRE_BALLS; ++k) {
            FireBall* ball = balls[std::size_t(k)];
            if (ballFrame == FIRE_BALL_FRAMES) {
                ball->off();
                continue;
            }
            const qe::Vec2 to = jumpTo[std::size_t(k)];
            ball->setPosition(CENTRE_X + (to.x - CENTRE_X) * t,
                              CENTRE_Y + (to.y - CENTRE_Y) * t + 50.0f * 4.0f * t * (1.0f - t));
        }
        ++ballFrame;
    }

    qe::Scene* scene = nullptr;
    qe::Layer* layer = nullptr;
    std::vector<KTParticalEffect*> effects;
    std::vector<FireBall*> balls;
    qe::Vec2 jumpTo[FIRE_BALLS];
    int ballFrame = 0;
};

Show& show() {
    static Show* s = new Show();
    return *s;
}

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

/// The frame in which all 49 bursts are thrown (0.1 s after the effects are taken).
void BM_EffectsUpdate_BurstFrame(benchmark::State& state) {
    if (!engineUp()) {
        state.SkipWithError("no offscreen GL view");
        return;
    }
    Show& s = show();
    std::size_t allocations = 0;
    double fastest = 1.0;
    for (auto _ : state) {
        s.start();
        while (!s.bursting()) {
            s.frame(false);
        }
        // The frame before the first burst leaves the timer just about to run out.
        const std::size_t before = g_allocations;
        const auto t0 = std::chrono::steady_clock::now();
        s.frame(false);
        const auto t1 = std::chrono::steady_clock::now();
        allocations += g_allocations - before;
        if (s.visibleParticles() != 882) {
            state.SkipWithError("the bursts did not come in the timed frame");
            break;
        }
        state.SetIterationTime(seconds(t0, t1));
        fastest = std::min(fastest, seconds(t0, t1));
        while (s.running()) {
            s.frame(false);
        }
    }
    // The machine may be shared: the fastest frame shows the cost without interference.
    state.counters["fastest_us"] = fastest * 1e6;
    state.counters["particles"] = double(s.particles());
    state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_EffectsUpdate_BurstFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(40);

/// Runs whole shows, one per iteration, timing each frame (drawn or not); returns the frames.
std::size_t timeWholeShows(benchmark::State& state, bool draw) {
    Show& s = show();
    std::size_t frames = 0;
    std::size_t allocations = 0;
    double worst = 0.0;
    double total = 0.0;
    double all = 0.0;
    for (auto _ : state) {
        s.start();
        while (s.running()) {
            const std::size_t before = g_allocations;
            const auto t0 = std::chrono::steady_clock::now();
            s.frame(draw);
            const auto t1 = std::chrono::steady_clock::now();
            allocations += g_allocations - before;
            const double t = seconds(t0, t1);
            worst = std::max(worst, t);
            total += t;
            ++frames;
        }
        state.SetIterationTime(total);
        all += total;
        total = 0.0;
    }
    state.counters["mean_frame_us"] = all / double(frames) * 1e6;
    state.counters["frames_per_show"] = double(frames) / double(state.iterations());
    state.counters["worst_frame_us"] = worst * 1e6;
    state.counters["allocs_per_frame"] = double(allocations) / double(frames);
    return frames;
}

/// Every frame of the show, from the take to the last particle vanishing in the hole.
void BM_EffectsUpdate_WholeShow(benchmark::State& state) {
    if (!engineUp()) {
        state.SkipWithError("no offscreen GL view");
        return;
    }
    state.SetItemsProcessed(int64_t(timeWholeShows(state, false)));
}
BENCHMARK(BM_EffectsUpdate_WholeShow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

/// The director's whole frame (updates, then drawing offscreen) through the show.
void BM_EffectsFrameWithDrawing(benchmark::State& state) {
    if (!engineUp()) {
        state.SkipWithError("no offscreen GL view");
        return;
    }
    timeWholeShows(state, true);
}
BENCHMARK(BM_EffectsFrameWithDrawing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
