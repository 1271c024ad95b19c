#pragma once

// The real engine, headless, for tests that draw: an offscreen GL view, the director, the
// game's resource folder and a settings store in a fresh temporary folder.

#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "Platform.h"
#include "qe/Color.h"

namespace qe {
class Scene;
class Texture2D;

/// Test failures show colours as (r, g, b, a).
inline void PrintTo(const Color4B& c, std::ostream* os) {
    *os << '(' << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ')';
}
}  // namespace qe

namespace qetest {

/// Brings the engine up once per process: SDL's offscreen driver, a w × h GL view with the
/// design resolution 540 × 540·h/w, the director using it, assets from the source tree's
/// Resources folder and settings in a new temporary folder. Later calls with the same size do
/// nothing; a process gets one view size (a later different size fails the test). Without a
/// size, any running view will do, and a new one is 540 × 960.
void ensureEngine(int width = 0, int height = 0);

/// Runs n frames of dt seconds through the director.
void runFrames(int n, float dt = 1.0f / 60);

/// Resets the director and makes a new empty scene the running one (one frame is run for
/// that), for a test to fill.
qe::Scene* freshScene();

/// Draws one frame and reads it back (rows from the top).
qe::platform::Image grabFrame();

/// The pixel at x, counted from the left, and y, counted from the bottom (as design units
/// are when the view is 540 pixels wide).
qe::Color4B pixelAt(const qe::platform::Image& image, int x, int yFromBottom);

/// True when every channel of actual is within tolerance of expected.
::testing::AssertionResult colorNear(const qe::Color4B& actual, const qe::Color4B& expected,
                                     int tolerance = 2);

/// A width × height texture whose pixel (x, y from the top) is colourAt(x, y); autoreleased.
qe::Texture2D* makeTexture(int width, int height,
                           const std::function<qe::Color4B(int x, int y)>& colourAt);
/// A texture of one colour.
qe::Texture2D* makeTexture(int width, int height, const qe::Color4B& colour);

/// A new empty folder under the system's temporary folder, removed when the process ends.
std::string makeTempDir();

}  // namespace qetest
