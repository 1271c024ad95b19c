#pragma once

// The sprite workload the renderer benchmarks share, so every renderer draws the same sprites:
// an atlas of soft discs, and N movers that drift, bounce off the screen's edges and spin.
// Used by bench/RendererBench.cpp (the engine and SDL_Renderer) and the peer programs in
// bench/peers/ (SFML).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr int kScreenW = 540;
constexpr int kScreenH = 960;
constexpr int kCell = 32;
constexpr int kAtlasColumns = 8;
constexpr int kAtlasRows = 4;
constexpr float kDt = 1.0f / 60.0f;

// --- the shared workload -------------------------------------------------------------------

// An atlas of soft discs in different colours, rows from the top.
inline std::vector<uint8_t> makeAtlasPixels() {
    const int w = kCell * kAtlasColumns;
    const int h = kCell * kAtlasRows;
    std::vector<uint8_t> pixels(std::size_t(w) * std::size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int cell = (y / kCell) * kAtlasColumns + x / kCell;
            const float dx = float(x % kCell) - kCell / 2.0f + 0.5f;
            const float dy = float(y % kCell) - kCell / 2.0f + 0.5f;
            const float d = std::sqrt(dx * dx + dy * dy) / (kCell / 2.0f);
            const float a = d >= 1.0f ? 0.0f : 1.0f - d * d;
            uint8_t* p = &pixels[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
            p[0] = uint8_t(128 + (cell * 37) % 128);
            p[1] = uint8_t(128 + (cell * 71) % 128);
            p[2] = uint8_t(128 + (cell * 113) % 128);
            p[3] = uint8_t(a * 255.0f);
        }
    }
    return pixels;
}

struct Mover {
    float x, y, vx, vy, rotation, spin;
    int cell;
    uint8_t r, g, b;
};

inline std::vector<Mover> makeMovers(int n) {
    std::vector<Mover> movers(static_cast<std::size_t>(n));
    uint32_t seed = 12345;
    const auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1 << 24);
    };
    for (Mover& m : movers) {
        m.x = next() * kScreenW;
        m.y = next() * kScreenH;
        m.vx = (next() - 0.5f) * 300.0f;
        m.vy = (next() - 0.5f) * 300.0f;
        m.rotation = next() * 360.0f;
        m.spin = (next() - 0.5f) * 360.0f;
        m.cell = int(next() * kAtlasColumns * kAtlasRows) % (kAtlasColumns * kAtlasRows);
        m.r = uint8_t(128 + next() * 127);
        m.g = uint8_t(128 + next() * 127);
        m.b = uint8_t(128 + next() * 127);
    }
    return movers;
}

inline void step(Mover& m, float dt) {
    m.x += m.vx * dt;
    m.y += m.vy * dt;
    if (m.x < 0 || m.x > kScreenW) {
        m.vx = -m.vx;
    }
    if (m.y < 0 || m.y > kScreenH) {
        m.vy = -m.vy;
    }
    m.rotation += m.spin * dt;
}

}  // namespace
