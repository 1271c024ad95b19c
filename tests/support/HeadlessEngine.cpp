/*
 * Starts one offscreen engine per test process and gives tests scenes, frames, pixels and textures
 * to work with. freshScene, grabFrame and makeTexture call ensureEngine without a size, so they
 * start a 540 x 960 view when none runs yet; a test that needs another size must call ensureEngine
 * with it first. runFrames makes no such call and needs a running engine. Problems are reported as
 * gtest failures, and the functions then return to the caller.
 */
#include "HeadlessEngine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "qe/Director.h"
#include "qe/FileUtils.h"
#include "qe/GLView.h"
#include "qe/Scene.h"
#include "qe/Settings.h"
#include "qe/Texture2D.h"

namespace qetest {

namespace {

// The folders made so far. The error code overload of remove_all keeps a failed removal from
// throwing out of the destructor.
struct TempDirs {
    std::vector<std::string> paths;
    ~TempDirs() {
        for (const std::string& p : paths) {
            std::error_code ignored;
            std::filesystem::remove_all(p, ignored);
        }
    }
};

// Built on first use and destroyed at normal process exit, which is when the folders go.
TempDirs& tempDirs() {
    static TempDirs dirs;
    return dirs;
}

// The running view's size in pixels. A g_width other than 0 means the engine is up; both are set
// last in ensureEngine, so a start that failed to get a view is tried again by the next call.
int g_width = 0;
int g_height = 0;

}  // namespace

std::string makeTempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quintavo-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot create a temporary folder from " << pattern;
        return std::string();
    }
    tempDirs().paths.push_back(pattern);
    return pattern;
}

void ensureEngine(int width, int height) {
    const bool anySize = width == 0 && height == 0;
    if (g_width != 0) {
        if (!anySize && (width != g_width || height != g_height)) {
            ADD_FAILURE() << "the engine already runs with a " << g_width << " x " << g_height
                          << " view; one view size per test process";
        }
        return;
    }
    if (anySize) {
        width = 540;
        height = 960;
    }
    // The last argument, 0, keeps a driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    qe::platform::ViewRequest request;
    request.width = width;
    request.height = height;
    request.headless = true;
    qe::platform::setViewRequest(request);

    qe::FileUtils::getInstance().setResourceDirectory(QUINTAVO_SOURCE_DIR "/Resources");
    qe::Settings::getInstance().open(makeTempDir());

    qe::GLView* view = qe::GLView::create("Quintavo tests", qe::GLContextAttrs());
    if (view == nullptr) {
        FAIL() << "no offscreen GL view";
    }
    // The design width stays 540 and the height follows the view's shape: 270 x 585 gives 540 *
    // 585 / 270 = 1170.
    view->setDesignResolutionSize(540.0f, 540.0f * float(height) / float(width),
                                  qe::ResolutionPolicy::ExactFit);
    qe::Director::getInstance().setOpenGLView(view);
    g_width = width;
    g_height = height;
}

void runFrames(int n, float dt) {
    for (int i = 0; i < n; ++i) {
        qe::Director::getInstance().mainLoop(dt);
    }
}

qe::Scene* freshScene() {
    ensureEngine();
    // Nothing of an earlier test (scenes, actions, listeners) is left running.
    qe::Director& director = qe::Director::getInstance();
    director.reset();
    qe::Scene* scene = qe::Scene::create();
    director.runWithScene(scene);
    runFrames(1);
    return scene;
}

qe::platform::Image grabFrame() {
    ensureEngine();
    // This frame also moves the game on by the default 1/60 second.
    runFrames(1);
    qe::platform::Image image;
    // Headless views present nothing, so the frame just drawn is still in the framebuffer.
    const qe::Size size = qe::Director::getInstance().getOpenGLView()->getFrameSize();
    if (!qe::platform::readFramebuffer(int(size.width), int(size.height), image)) {
        ADD_FAILURE() << "cannot read the framebuffer";
    }
    return image;
}

qe::Color4B pixelAt(const qe::platform::Image& image, int x, int yFromBottom) {
    // Rows are stored from the top: in a 585-row image, yFromBottom 1 is row 583 and 584 is row 0.
    const int y = image.height - 1 - yFromBottom;
    if (x < 0 || x >= image.width || y < 0 || y >= image.height) {
        ADD_FAILURE() << "pixel (" << x << ", " << yFromBottom << ") is outside the " << image.width
                      << " x " << image.height << " frame";
        return qe::Color4B(0, 0, 0, 0);
    }
    // Four bytes per pixel, with no padding between rows.
    const uint8_t* p =
        &image.rgba[(std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 4];
    return qe::Color4B(p[0], p[1], p[2], p[3]);
}

::testing::AssertionResult colorNear(const qe::Color4B& actual, const qe::Color4B& expected,
                                     int tolerance) {
    const auto near = [tolerance](uint8_t a, uint8_t b) {
        // The bound is inclusive: with tolerance 2, 253 matches 255 and 252 does not.
        return std::abs(int(a) - int(b)) <= tolerance;
    };
    if (near(actual.r, expected.r) && near(actual.g, expected.g) && near(actual.b, expected.b) &&
        near(actual.a, expected.a)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << ::testing::PrintToString(actual) << " is not within " << tolerance << " of "
           << ::testing::PrintToString(expected);
}

qe::Texture2D* makeTexture(int width, int height,
                           const std::function<qe::Color4B(int x, int y)>& colourAt) {
    ensureEngine();
    std::vector<uint8_t> pixels(std::size_t(width) * std::size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const qe::Color4B c = colourAt(x, y);
            uint8_t* p = &pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    return qe::Texture2D::createWithPixels(pixels.data(), width, height);
}

qe::Texture2D* makeTexture(int width, int height, const qe::Color4B& colour) {
    return makeTexture(width, height, [colour](int, int) { return colour; });
}

}  // namespace qetest
