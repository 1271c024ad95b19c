// What a stranger's input costs: the engine's dispatch of one touch batch, and the parse of a
// replay frame's batch, each by the number of touches. Both are linear (a batch of 100,000
// touches once took 3.1 s to play and 1.3 s to parse; now a frame takes at most 1,024).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "InputLimits.h"
#include "ReplayFile.h"
#include "qe/InputQueue.h"

namespace {

using Kind = qe::InputQueue::Kind;

std::vector<qe::InputQueue::TouchPoint> fingers(int n) {
    std::vector<qe::InputQueue::TouchPoint> touches;
    for (int i = 0; i < n; ++i) {
        touches.push_back({i, qe::Vec2(float(i % 540), float(i % 960))});
    }
    return touches;
}

// Began, moved and ended for n fingers: every finger looked up three times.
void BM_dispatchBatch(benchmark::State& state) {
    const std::vector<qe::InputQueue::TouchPoint> touches = fingers(int(state.range(0)));
    qe::InputQueue& queue = qe::InputQueue::getInstance();
    for (auto _ : state) {
        queue.pushTouches(Kind::TouchesBegan, touches);
        queue.pushTouches(Kind::TouchesMoved, touches);
        queue.pushTouches(Kind::TouchesEnded, touches);
        queue.dispatchAll();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_dispatchBatch)->RangeMultiplier(4)->Range(64, 65536)->Complexity();

// A replay of frames that each hold one batch of n touches, as many frames as make 1 MB.
void BM_parseReplayBatches(benchmark::State& state) {
    const int n = int(state.range(0));
    std::string batch;
    for (int i = 0; i < n; ++i) {
        batch += " " + std::to_string(i) + " 123.25 456.5";
    }
    std::string text = "quintavo-replay 1\nsize 540 960\ntime 1 2 3\n";
    for (int frame = 0; text.size() < (1u << 20); ++frame) {
        text +=
            std::to_string(frame) + " moved" + batch + "\n" + std::to_string(frame) + " dt 0.016\n";
    }
    for (auto _ : state) {
        ReplayFile file;
        std::string error;
        std::vector<std::string> warnings;
        benchmark::DoNotOptimize(file.parse(text, "bench.txt", error, warnings));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_parseReplayBatches)->Arg(1)->Arg(32)->Arg(InputLimits::MAX_TOUCHES_PER_FRAME);

}  // namespace

BENCHMARK_MAIN();
