#include "mygame/gameScreen/MapUtils.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "mygame/shell/LogUtils.h"

namespace {

int32_t g_boardState = 0;

// Flags for boards up to this size stay on the stack (the game's board has 49 cells).
constexpr int STACK_CELLS = 256;

constexpr int EXCLUDED_TYPE = 3;

int drawType(int n) {
    int t = MapUtils::rand() % n;
    while (t == EXCLUDED_TYPE) {
        t = MapUtils::rand() % n;
    }
    return t;
}

void logBoard(const std::vector<int>& types, int w, int h) {
    if (!ON_DEBUG) {
        return;
    }
    for (int row = 0; row < h; ++row) {
        int v[7] = {0, 0, 0, 0, 0, 0, 0};
        for (int col = 0; col < std::min(w, 7); ++col) {
            v[col] = types[static_cast<std::size_t>(row * w + col)];
        }
        LogUtils::log("%d %d %d %d %d %d %d", v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
    }
    // An empty line. Both log("%s", "") and log("%.0d", 0) would pick the tagged form (a
    // literal 0 is a null pointer), so the zero is a named int.
    const int nothing = 0;
    LogUtils::log("%.0d", nothing);
}

}  // namespace

void MapUtils::setStart(int32_t seed) { g_boardState = seed; }

// The board draws from the same generator as the rest of the game, with a state of its own.
int32_t MapUtils::genRandomNumber(int32_t x) { return LogUtils::genRandomNumber(x); }

int32_t MapUtils::rand() {
    g_boardState = genRandomNumber(g_boardState);
    return g_boardState;
}

int MapUtils::genType(int n) { return drawType(n); }

std::vector<int> MapUtils::generateMatix(int w, int h, int n) {
    std::vector<int> types(static_cast<std::size_t>(w * h));
    do {
        for (int& t : types) {
            t = drawType(n);
        }
        logBoard(types, w, h);
    } while (checkNoMove(types.data(), w, h));
    return types;
}

bool MapUtils::checkNoMove(const int* types, int w, int h) {
    const int cells = w * h;
    bool stackFlags[STACK_CELLS] = {};
    std::unique_ptr<bool[]> heapFlags;
    bool* visited = stackFlags;
    if (cells > STACK_CELLS) {
        heapFlags.reset(new bool[static_cast<std::size_t>(cells)]());
        visited = heapFlags.get();
    }
    for (int id = 0; id < cells; ++id) {
        visited[id] = true;
        if (spreadAtId(types, id, w, h, 1, visited) > 2) {
            LogUtils::log("item: %d", id);
            return false;
        }
        visited[id] = false;
    }
    return true;
}

int MapUtils::spreadAtId(const int* types, int id, int w, int h, int depth, bool* visited) {
    if (depth > 2) {
        return 3;
    }
    const int col = id % w;
    const int row = id / w;
    const int type = types[id];
    for (int r = std::max(row - 1, 0); r <= std::min(row + 1, h - 1); ++r) {
        for (int c = std::max(col - 1, 0); c <= std::min(col + 1, w - 1); ++c) {
            const int p = r * w + c;
            if (visited[p] || types[p] != type) {
                continue;
            }
            visited[p] = true;
            const int s = spreadAtId(types, p, w, h, depth + 1, visited);
            visited[p] = false;
            if (s > 2) {
                return 3;
            }
        }
    }
    return depth;
}

int MapUtils::getTrueId(float x, float y, float cx, float cy) {
    const float half = CELL_PITCH / 2.0f;
    // Written as "not inside" so that a position that is not a number is off the board too
    // rather than reaching the conversion to int.
    const float c = (x - cx + half) / CELL_PITCH + 3.0f;
    if (!(c >= 0.0f && c < 7.0f)) {
        return ID_OFF_BOARD;
    }
    const float r = (y - cy + half) / CELL_PITCH + 3.0f;
    if (!(r >= 0.0f && r < 7.0f)) {
        return ID_OFF_BOARD;
    }
    const float dx = c - std::trunc(c) - 0.5f;
    const float dy = r - std::trunc(r) - 0.5f;
    // Only a circle of half a cell around each centre counts, so a finger sliding diagonally
    // through a corner does not touch the two cells beside the diagonal.
    if (dx * dx + dy * dy >= 0.25f) {
        return ID_BETWEEN_CELLS;
    }
    return static_cast<int>(c) + static_cast<int>(r) * 7;
}

int MapUtils::getSquareId(float x, float y, float cx, float cy) {
    const float half = CELL_PITCH / 2.0f;
    const float c = (x - cx + half) / CELL_PITCH + 3.0f;
    const float r = (y - cy + half) / CELL_PITCH + 3.0f;
    if (!(c >= 0.0f && c < 7.0f && r >= 0.0f && r < 7.0f)) {
        return ID_OFF_BOARD;
    }
    return static_cast<int>(c) + static_cast<int>(r) * 7;
}

std::string MapUtils::getNameSpriteByItemType(int type) {
    switch (type) {
        case 0: return "particle_magic";
        case 1: return "particle_water";
        case 2: return "particle_wind";
        case 3: return "particle_elect";
        case 4: return "particle_star";
        case 5: return "particle_fire";
        default: return "particle_grass";
    }
}

qe::Color3B MapUtils::getColorByItemType(int type) {
    switch (type) {
        case 0: return {255, 0, 128};
        case 1: return {0, 255, 160};
        case 2: return {0, 128, 255};
        case 3: return {128, 0, 255};
        case 4: return {255, 255, 0};
        case 5: return {255, 64, 0};
        case 6: return {0, 255, 0};
        case 7: return {255, 255, 255};
        default: return {0, 255, 0};
    }
}
