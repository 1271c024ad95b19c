// The renderer benchmarks' sprite workload drawn by SFML 2.5 through one sf::VertexArray of
// quads per frame, in a 540 x 960 window (run under Xvfb by scripts/bench.sh). Like the engine
// and SDL_Renderer sides of bench/RendererBench, each frame is finished by reading one pixel
// back, so the rasteriser's work is in the frame time.
//
//   SfmlSprites COUNT SIZE [SECONDS]   prints: sfml COUNT SIZE FRAMES_PER_SECOND SPRITES_PER_SECOND

#include <SFML/Graphics.hpp>
#include <SFML/OpenGL.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "../SpriteWorkload.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: SfmlSprites COUNT SIZE [SECONDS]\n");
        return 2;
    }
    const int n = std::atoi(argv[1]);
    const float size = float(std::atof(argv[2]));
    const double seconds = argc > 3 ? std::atof(argv[3]) : 2.0;

    sf::RenderWindow window(sf::VideoMode(kScreenW, kScreenH), "sfml bench", sf::Style::None);
    window.setVerticalSyncEnabled(false);
    // The surface SFML chose: the engine's and SDL_Renderer's sides ask for the same kind.
    const sf::ContextSettings surface = window.getSettings();
    std::fprintf(stderr, "sfml surface: depth %u stencil %u antialiasing %u\n", surface.depthBits,
                 surface.stencilBits, surface.antialiasingLevel);
    const std::vector<uint8_t> pixels = makeAtlasPixels();
    sf::Image image;
    image.create(kCell * kAtlasColumns, kCell * kAtlasRows, pixels.data());
    sf::Texture atlas;
    atlas.loadFromImage(image);
    atlas.setSmooth(true);

    std::vector<Mover> movers = makeMovers(n);
    sf::VertexArray quads(sf::Quads, std::size_t(n) * 4);
    const float half = size / 2.0f;
    const float corners[4][2] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
    const float texCorners[4][2] = {{0, 0}, {kCell, 0}, {kCell, kCell}, {0, kCell}};
    sf::RenderStates states(&atlas);
    states.blendMode = sf::BlendAlpha;

    auto frame = [&] {
        for (Mover& m : movers) {
            step(m, kDt);
        }
        for (std::size_t i = 0; i < movers.size(); ++i) {
            const Mover& m = movers[i];
            // The window's y grows downwards; the rotation turns clockwise on screen.
            const float a = m.rotation * 3.14159265f / 180.0f;
            const float c = std::cos(a);
            const float s = std::sin(a);
            const float cx = m.x;
            const float cy = float(kScreenH) - m.y;
            const float u = float((m.cell % kAtlasColumns) * kCell);
            const float v = float((m.cell / kAtlasColumns) * kCell);
            for (int k = 0; k < 4; ++k) {
                sf::Vertex& vertex = quads[i * 4 + std::size_t(k)];
                vertex.position = {cx + corners[k][0] * c - corners[k][1] * s,
                                   cy + corners[k][0] * s + corners[k][1] * c};
                vertex.texCoords = {u + texCorners[k][0], v + texCorners[k][1]};
                vertex.color = sf::Color(m.r, m.g, m.b);
            }
        }
        window.clear(sf::Color::Black);
        window.draw(quads, states);
        uint8_t pixel[4];
        glReadPixels(kScreenW / 2, kScreenH / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        window.display();
    };

    for (int i = 0; i < 5; ++i) {
        frame();
    }
    const auto start = std::chrono::steady_clock::now();
    long frames = 0;
    double elapsed = 0.0;
    while (elapsed < seconds) {
        frame();
        ++frames;
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double fps = double(frames) / elapsed;
    std::printf("sfml %d %g %.1f %.0f\n", n, double(size), fps, fps * n);
    return 0;
}
