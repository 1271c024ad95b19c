// The renderer's throughput, headless on Mesa: N moving, rotating, tinted sprites from one
// atlas drawn every frame through the engine (nodes, director, batching renderer), side by side
// with the same workload drawn by SDL's own SDL_Renderer on its GLES2 back end. Both sides read
// one pixel back per frame so the GPU's work is part of the frame time.
//
// A second benchmark measures one ~1,500-sprite frame's CPU cost (update and draw submission
// without waiting for the GPU) and counts heap allocations per frame in steady state.

#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "qe/Director.h"
#include "qe/FrameOutlines.h"
#include "qe/GLView.h"
#include "qe/Node.h"
#include "qe/Renderer.h"
#include "qe/Scene.h"
#include "qe/Scheduler.h"
#include "qe/Sprite.h"
#include "qe/Texture2D.h"
#include "qe/Transform.h"

// Platform.h is the engine's private seam; the benchmark only needs the view request from it.
#include "../engine/platform/Platform.h"
#include "SpriteWorkload.h"

// --- allocation counting -------------------------------------------------------------------

namespace {

std::atomic<long> g_allocations{0};

// Out of line, so the compiler does not pair a free() here with the new above it.
[[gnu::noinline]] void* allocate(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

[[gnu::noinline]] void deallocate(void* p) noexcept {
    std::free(p);
}

}  // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void operator delete(void* p) noexcept {
    deallocate(p);
}
void operator delete[](void* p) noexcept {
    deallocate(p);
}
void operator delete(void* p, std::size_t) noexcept {
    deallocate(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    deallocate(p);
}

namespace {

// --- the engine side -----------------------------------------------------------------------

struct EngineSide {
    qe::GLView* view = nullptr;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    qe::Texture2D* atlas = nullptr;
    // The same pictures with the outlines of their discs: sprites of it draw as polygons.
    qe::Texture2D* outlinedAtlas = nullptr;
};

// The part of a convex polygon where a·x + b·y <= c.
std::vector<qe::Vec2> cutPolygon(const std::vector<qe::Vec2>& poly, float a, float b, float c) {
    std::vector<qe::Vec2> out;
    for (std::size_t k = 0; k < poly.size(); ++k) {
        const qe::Vec2& p = poly[k];
        const qe::Vec2& q = poly[(k + 1) % poly.size()];
        const float fp = a * p.x + b * p.y - c;
        const float fq = a * q.x + b * q.y - c;
        if (fp <= 0.0f) {
            out.push_back(p);
        }
        if ((fp < 0.0f && fq > 0.0f) || (fq < 0.0f && fp > 0.0f)) {
            const float t = fp / (fp - fq);
            out.emplace_back(p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t);
        }
    }
    // Without repeated corners and corners on a straight run.
    for (std::size_t k = 0; out.size() >= 3 && k < out.size();) {
        const qe::Vec2& a0 = out[(k + out.size() - 1) % out.size()];
        const qe::Vec2& b0 = out[k];
        const qe::Vec2& c0 = out[(k + 1) % out.size()];
        const float turn = (b0.x - a0.x) * (c0.y - b0.y) - (b0.y - a0.y) * (c0.x - b0.x);
        if (turn == 0.0f) {
            out.erase(out.begin() + std::ptrdiff_t(k));
            k = 0;
        } else {
            ++k;
        }
    }
    return out;
}

// The outline of each cell of the atlas, made as the asset scripts make the game's: the
// octagon (bounded on x, y, x + y and x - y) around the two-texel squares centred on every
// texel with any alpha in the cell or the ring of texels around it, cut to the cell. The
// corner values are whole or half texels, exact in floats.
std::shared_ptr<const qe::FrameOutlines> makeAtlasOutlines(const std::vector<uint8_t>& pixels) {
    const int w = kCell * kAtlasColumns;
    const int h = kCell * kAtlasRows;
    auto outlines = std::make_shared<qe::FrameOutlines>();
    for (int cell = 0; cell < kAtlasColumns * kAtlasRows; ++cell) {
        const int x = (cell % kAtlasColumns) * kCell;
        const int y = (cell / kAtlasColumns) * kCell;
        int minI = w, maxI = -1, minJ = h, maxJ = -1, minS = w + h, maxS = -1, minD = w, maxD = -h;
        for (int j = std::max(y - 1, 0); j < std::min(y + kCell + 1, h); ++j) {
            for (int i = std::max(x - 1, 0); i < std::min(x + kCell + 1, w); ++i) {
                if (pixels[(std::size_t(j) * std::size_t(w) + std::size_t(i)) * 4 + 3] == 0) {
                    continue;
                }
                minI = std::min(minI, i);
                maxI = std::max(maxI, i);
                minJ = std::min(minJ, j);
                maxJ = std::max(maxJ, j);
                minS = std::min(minS, i + j);
                maxS = std::max(maxS, i + j);
                minD = std::min(minD, i - j);
                maxD = std::max(maxD, i - j);
            }
        }
        qe::FrameOutline outline;
        outline.rect = qe::Rect(float(x), float(y), float(kCell), float(kCell));
        if (maxI >= 0) {
            std::vector<qe::Vec2> poly = {qe::Vec2(float(x), float(y)), qe::Vec2(float(x + kCell), float(y)),
                                          qe::Vec2(float(x + kCell), float(y + kCell)),
                                          qe::Vec2(float(x), float(y + kCell))};
            const float limits[8][3] = {{-1, 0, 0.5f - float(minI)}, {1, 0, float(maxI) + 1.5f},
                                        {0, -1, 0.5f - float(minJ)}, {0, 1, float(maxJ) + 1.5f},
                                        {-1, -1, 1.0f - float(minS)}, {1, 1, float(maxS) + 3.0f},
                                        {-1, 1, 2.0f - float(minD)}, {1, -1, float(maxD) + 2.0f}};
            for (const auto& l : limits) {
                poly = cutPolygon(poly, l[0], l[1], l[2]);
            }
            outline.corners = poly;
        }
        outlines->add(std::move(outline));
    }
    return outlines;
}

EngineSide& engine() {
    static EngineSide side;
    if (side.view != nullptr) {
        SDL_GL_MakeCurrent(side.window, side.context);
        return side;
    }
    qe::platform::ViewRequest request;
    request.width = kScreenW;
    request.height = kScreenH;
    request.headless = true;
    qe::platform::setViewRequest(request);
    // The sprites need no clips, so the surface has neither depth nor stencil, as SFML's
    // window in the peer program has and SDL_Renderer's below: all three draw to the same kind
    // (with one attached, llvmpipe takes none of its faster paths and cuts the triangles that
    // cross the screen's edges in its vertex stage).
    qe::GLContextAttrs attrs;
    attrs.depthBits = 0;
    attrs.stencilBits = 0;
    side.view = qe::GLView::create("engine bench", attrs);
    if (side.view == nullptr) {
        std::fprintf(stderr, "no offscreen GL view\n");
        std::exit(1);
    }
    side.view->retain();
    side.view->setDesignResolutionSize(kScreenW, kScreenH, qe::ResolutionPolicy::ExactFit);
    side.window = static_cast<SDL_Window*>(side.view->getPlatformHandle());
    side.context = static_cast<SDL_GLContext>(SDL_GetWindowData(side.window, "qe.gl"));
    qe::Director::getInstance().setOpenGLView(side.view);
    const std::vector<uint8_t> pixels = makeAtlasPixels();
    side.atlas =
        qe::Texture2D::createWithPixels(pixels.data(), kCell * kAtlasColumns, kCell * kAtlasRows);
    side.atlas->retain();
    side.outlinedAtlas =
        qe::Texture2D::createWithPixels(pixels.data(), kCell * kAtlasColumns, kCell * kAtlasRows);
    side.outlinedAtlas->setOutlines(makeAtlasOutlines(pixels));
    side.outlinedAtlas->retain();
    return side;
}

// The moving sprites as a game would write them: one node whose per-frame update moves its
// children.
class Swarm : public qe::Node {
public:
    static Swarm* create(qe::Texture2D* atlas, int n, float size) {
        auto* swarm = new Swarm();
        swarm->init();
        swarm->m_movers = makeMovers(n);
        swarm->m_sprites.reserve(std::size_t(n));
        for (const Mover& m : swarm->m_movers) {
            const float u = float((m.cell % kAtlasColumns) * kCell);
            const float v = float((m.cell / kAtlasColumns) * kCell);
            qe::Sprite* sprite = qe::Sprite::createWithTexture(atlas, qe::Rect(u, v, kCell, kCell));
            sprite->setColor(qe::Color3B(m.r, m.g, m.b));
            sprite->setPosition(m.x, m.y);
            sprite->setRotation(m.rotation);
            sprite->setScale(size / kCell);
            swarm->addChild(sprite);
            swarm->m_sprites.push_back(sprite);
        }
        swarm->scheduleUpdate();
        swarm->autorelease();
        return swarm;
    }

    void update(float dt) override {
        for (std::size_t i = 0; i < m_movers.size(); ++i) {
            Mover& m = m_movers[i];
            step(m, dt);
            m_sprites[i]->setPosition(m.x, m.y);
            m_sprites[i]->setRotation(m.rotation);
        }
    }

private:
    std::vector<Mover> m_movers;
    std::vector<qe::Sprite*> m_sprites;
};

void showSwarm(int n, float size, bool outlined = false) {
    EngineSide& side = engine();
    qe::Scene* scene = qe::Scene::create();
    scene->addChild(Swarm::create(outlined ? side.outlinedAtlas : side.atlas, n, size));
    qe::Director& director = qe::Director::getInstance();
    if (director.getRunningScene() == nullptr) {
        director.runWithScene(scene);
    } else {
        director.replaceScene(scene);
    }
    // Let the scene take over and the batch arrays reach their steady size.
    for (int i = 0; i < 3; ++i) {
        director.mainLoop(kDt);
    }
    glFinish();
}

void readOnePixel() {
    uint8_t pixel[4];
    glReadPixels(kScreenW / 2, kScreenH / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    benchmark::DoNotOptimize(pixel);
}

void runEngineSprites(benchmark::State& state, bool outlined) {
    const int n = int(state.range(0));
    const float size = float(state.range(1));
    showSwarm(n, size, outlined);
    qe::Director& director = qe::Director::getInstance();
    for (auto _ : state) {
        director.mainLoop(kDt);
        readOnePixel();
    }
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = director.getRenderer()->getDrawCallsLastFrame();
    state.counters["sprites"] = n;
    state.counters["size_px"] = size;
}

void BM_EngineSprites(benchmark::State& state) {
    runEngineSprites(state, false);
}

// The same sprites with their discs' outlines (octagons, six triangles each, 12.5 % fewer
// pixels than the quad): the renderer draws an outline only where its extra triangles and
// edges cost less than the pixels it leaves out, which at these sizes they do not.
void BM_EngineOutlinedSprites(benchmark::State& state) {
    runEngineSprites(state, true);
}

// --- SDL_Renderer side ---------------------------------------------------------------------

struct SdlSide {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* atlas = nullptr;
};

SdlSide& sdl() {
    static SdlSide side;
    if (side.renderer != nullptr) {
        return side;
    }
    engine();  // the same video driver, brought up once
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    side.window = SDL_CreateWindow("sdl bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                   kScreenW, kScreenH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    side.renderer = side.window != nullptr
                        ? SDL_CreateRenderer(side.window, -1, SDL_RENDERER_ACCELERATED)
                        : nullptr;
    SDL_RendererInfo info;
    if (side.renderer == nullptr || SDL_GetRendererInfo(side.renderer, &info) != 0 ||
        std::string(info.name) != "opengles2") {
        std::fprintf(stderr, "no SDL_Renderer on GLES2: %s\n", SDL_GetError());
        std::exit(1);
    }
    const std::vector<uint8_t> pixels = makeAtlasPixels();
    side.atlas = SDL_CreateTexture(side.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                   kCell * kAtlasColumns, kCell * kAtlasRows);
    SDL_UpdateTexture(side.atlas, nullptr, pixels.data(), kCell * kAtlasColumns * 4);
    SDL_SetTextureBlendMode(side.atlas, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(side.atlas, SDL_ScaleModeLinear);
    return side;
}

void BM_SdlRendererSprites(benchmark::State& state) {
    const int n = int(state.range(0));
    const float size = float(state.range(1));
    SdlSide& side = sdl();
    std::vector<Mover> movers = makeMovers(n);
    const SDL_FPoint centre = {size / 2.0f, size / 2.0f};
    for (auto _ : state) {
        for (Mover& m : movers) {
            step(m, kDt);
        }
        SDL_SetRenderDrawColor(side.renderer, 0, 0, 0, 255);
        SDL_RenderClear(side.renderer);
        for (const Mover& m : movers) {
            const SDL_Rect src = {(m.cell % kAtlasColumns) * kCell,
                                  (m.cell / kAtlasColumns) * kCell, kCell, kCell};
            // SDL's y grows downwards.
            const SDL_FRect dst = {m.x - size / 2.0f, kScreenH - m.y - size / 2.0f, size, size};
            SDL_SetTextureColorMod(side.atlas, m.r, m.g, m.b);
            SDL_RenderCopyExF(side.renderer, side.atlas, &src, &dst, m.rotation, &centre,
                              SDL_FLIP_NONE);
        }
        uint8_t pixel[4];
        const SDL_Rect one = {kScreenW / 2, kScreenH / 2, 1, 1};
        SDL_RenderReadPixels(side.renderer, &one, SDL_PIXELFORMAT_RGBA32, pixel, 4);
        benchmark::DoNotOptimize(pixel);
        SDL_RenderPresent(side.renderer);
    }
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["sprites"] = n;
}

// --- one game-sized frame on the CPU -------------------------------------------------------

// Times update and draw submission only: the director's frame short of the view's end of
// frame (which, headless, waits for the driver to finish). The GPU is waited for outside the
// timed part so a frame does not pay for the previous one's rasterisation.
void BM_EngineFrameCpu(benchmark::State& state) {
    const int n = int(state.range(0));
    showSwarm(n, kCell);
    qe::Director& director = qe::Director::getInstance();
    qe::Scene* scene = director.getRunningScene();
    qe::Renderer& renderer = *director.getRenderer();
    const qe::Letterbox area = director.getOpenGLView()->getLetterbox();
    const qe::Size design = director.getWinSize();
    const qe::Color4F black(0.0f, 0.0f, 0.0f, 1.0f);
    long allocations = 0;
    for (auto _ : state) {
        const long before = g_allocations.load(std::memory_order_relaxed);
        const auto start = std::chrono::steady_clock::now();
        qe::Scheduler::getInstance().update(kDt);
        renderer.beginFrame(area, design, black);
        scene->visit(renderer, qe::Transform::identity(), 255, qe::Color3B::WHITE);
        renderer.endFrame();
        const auto end = std::chrono::steady_clock::now();
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        glFinish();
    }
    state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations());
    state.counters["draw_calls"] = director.getRenderer()->getDrawCallsLastFrame();
    state.counters["sprites"] = n;
}

// The same frame without the GL driver: per-frame updates, the scene walk and the sprites'
// vertex building, submitted to a renderer that has no GL objects and drops what it gets. On
// Mesa's software rasteriser the driver's vertex processing runs on the submitting thread and
// dominates the full frame's CPU time; this shows what the engine's own code costs.
void BM_EngineFrameWithoutDriver(benchmark::State& state) {
    const int n = int(state.range(0));
    showSwarm(n, kCell);
    qe::Scene* scene = qe::Director::getInstance().getRunningScene();
    qe::Renderer idle;
    long allocations = 0;
    for (auto _ : state) {
        const long before = g_allocations.load(std::memory_order_relaxed);
        qe::Scheduler::getInstance().update(kDt);
        scene->visit(idle, qe::Transform::identity(), 255, qe::Color3B::WHITE);
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations());
    state.counters["sprites"] = n;
}

}  // namespace

// Each workload is run on both sides one after the other, so the report shows them side by
// side. The software rasteriser shades every pixel the same way for both, so large sprites
// measure mostly its fill rate; small ones show what each renderer costs per sprite.
static void sideBySide(int n, int size) {
    benchmark::RegisterBenchmark("BM_EngineSprites", BM_EngineSprites)
        ->Args({n, size})
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_SdlRendererSprites", BM_SdlRendererSprites)
        ->Args({n, size})
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    if (n > 0) {
        benchmark::RegisterBenchmark("BM_EngineOutlinedSprites", BM_EngineOutlinedSprites)
            ->Args({n, size})
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
}

BENCHMARK(BM_EngineFrameCpu)->Arg(1500)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineFrameWithoutDriver)->Arg(1500)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    // No sprites at all: the per-frame floor of each side (the clear and the one-pixel read-back).
    sideBySide(0, 8);
    for (int size : {8, 32}) {
        for (int n : {1000, 10000, 50000}) {
            sideBySide(n, size);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
