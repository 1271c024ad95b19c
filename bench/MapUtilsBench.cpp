// The board's move check runs whenever the board comes to rest and generation once per game,
// both inside a frame on the main thread.

#include <benchmark/benchmark.h>

#include <vector>

#include "mygame/gameScreen/MapUtils.h"

namespace {

// No move anywhere, but many equal pairs: the check has to search from every cell.
const std::vector<int> PAIRS_ONLY = {5, 4, 0, 4, 5, 4, 2, 6, 6, 2, 0, 1, 5, 0, 0, 0, 4,
                                     6, 2, 6, 2, 5, 2, 1, 0, 0, 1, 0, 2, 5, 6, 2, 5, 6,
                                     6, 0, 6, 1, 0, 1, 4, 0, 4, 1, 2, 0, 4, 1, 0};

void BM_checkNoMove_noMove(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(MapUtils::checkNoMove(PAIRS_ONLY.data(), 7, 7));
    }
}
BENCHMARK(BM_checkNoMove_noMove);

// Boards as the game meets them: freshly generated, a move usually found early.
void BM_checkNoMove_generated(benchmark::State& state) {
    std::vector<std::vector<int>> boards;
    for (int seed = 1; seed <= 64; ++seed) {
        MapUtils::setStart(seed * 104729);
        boards.push_back(MapUtils::generateMatix(7, 7, 7));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(MapUtils::checkNoMove(boards[i].data(), 7, 7));
        i = (i + 1) % boards.size();
    }
}
BENCHMARK(BM_checkNoMove_generated);

void BM_generateMatix(benchmark::State& state) {
    int seed = 1;
    for (auto _ : state) {
        MapUtils::setStart(seed++);
        benchmark::DoNotOptimize(MapUtils::generateMatix(7, 7, 7));
    }
}
BENCHMARK(BM_generateMatix);

// The seed whose first board has no move: one full failed check and a second board.
void BM_generateMatix_withRetry(benchmark::State& state) {
    for (auto _ : state) {
        MapUtils::setStart(2753);
        benchmark::DoNotOptimize(MapUtils::generateMatix(7, 7, 7));
    }
}
BENCHMARK(BM_generateMatix_withRetry);

}  // namespace

BENCHMARK_MAIN();
