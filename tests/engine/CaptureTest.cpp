/*
 * Asks for screenshots, runs frames and checks the file, the callback and the trace. A request
 * only queues the capture; the picture is written and the callback made when the next frame is
 * drawn. Each test therefore has to run a frame between asking and checking. Results arrive
 * through record(), which fills an Outcome that the test looks at afterwards.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HeadlessEngine.h"
#include "Platform.h"
#include "qe/Scene.h"
#include "qe/ScreenCapture.h"
#include "qe/Sprite.h"
#include "qe/Trace.h"

namespace {

// Counts the calls as well as keeping the last result, so a callback that is made twice or not at
// all shows up.
struct Outcome {
    int calls = 0;
    bool ok = false;
    std::string path;
};

// The callback holds a reference, so the Outcome must live until the capture has finished.
qe::ScreenCapture::Callback record(Outcome& outcome) {
    return [&outcome](bool ok, const std::string& path) {
        ++outcome.calls;
        outcome.ok = ok;
        outcome.path = path;
    };
}

}  // namespace

TEST(ScreenCapture, SavesTheDrawnFrameAsAPngAndCallsBack) {
    qe::Scene* scene = qetest::freshScene();
    qe::Sprite* sprite =
        qe::Sprite::createWithTexture(qetest::makeTexture(30, 30, {255, 0, 0, 255}));
    sprite->setPosition(100, 800);
    scene->addChild(sprite);
    const std::string path = qetest::makeTempDir() + "/shot.png";
    Outcome outcome;
    qe::ScreenCapture::getInstance().captureNextFrame(path, record(outcome));

    // Draws the frame that the pending capture belongs to and returns its pixels, so the saved
    // file can be compared with the very same picture.
    const qe::platform::Image frame = qetest::grabFrame();
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.path, path);
    EXPECT_FALSE(qe::ScreenCapture::getInstance().hasPending());

    qe::platform::Image saved;
    ASSERT_TRUE(qe::platform::decodeImage(path, saved));
    EXPECT_EQ(saved.width, frame.width);
    EXPECT_EQ(saved.height, frame.height);
    // Every byte has to match, which the lossless PNG format allows. The pixel check after it
    // makes sure that the picture is not merely equal but shows the sprite, the right way up.
    EXPECT_TRUE(saved.rgba == frame.rgba);
    EXPECT_TRUE(qetest::colorNear(qetest::pixelAt(saved, 100, 800), {255, 0, 0, 255}));
}

// OpenGL keeps an error flag until someone reads it. The capture must not take an error left by
// earlier drawing for a failure of its own.
TEST(ScreenCapture, AnEarlierGlErrorDoesNotFailTheCapture) {
    qetest::freshScene();
    glEnable(0x1234);  // not a capability: leaves GL_INVALID_ENUM set
    Outcome outcome;
    const std::string path = qetest::makeTempDir() + "/shot.png";
    qe::ScreenCapture::getInstance().captureNextFrame(path, record(outcome));
    qetest::runFrames(1);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.ok);
    EXPECT_TRUE(std::filesystem::exists(path));
}

// The folders do not exist. The request must still be answered, once and with ok false, so that a
// caller waiting for the callback is not left hanging.
TEST(ScreenCapture, UnwritablePathReportsFailure) {
    qetest::freshScene();
    Outcome outcome;
    const std::string path = qetest::makeTempDir() + "/missing/folder/shot.png";
    qe::ScreenCapture::getInstance().captureNextFrame(path, record(outcome));
    qetest::runFrames(1);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(ScreenCapture, CaptureAskedForInACallbackIsTheNextFrames) {
    qetest::freshScene();
    const std::string dir = qetest::makeTempDir();
    Outcome first, second;
    // The callback asks for a new capture while the current one is being finished. The new request
    // must neither be served from the same frame nor be dropped, which the checks after each of
    // the two frames tell apart.
    qe::ScreenCapture::getInstance().captureNextFrame(
        dir + "/1.png", [&](bool ok, const std::string& p) {
            record(first)(ok, p);
            qe::ScreenCapture::getInstance().captureNextFrame(dir + "/2.png", record(second));
        });
    qetest::runFrames(1);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0);
    EXPECT_FALSE(std::filesystem::exists(dir + "/2.png"));
    qetest::runFrames(1);
    EXPECT_EQ(second.calls, 1);
    EXPECT_TRUE(second.ok);
    EXPECT_TRUE(std::filesystem::exists(dir + "/2.png"));
}

TEST(ScreenCapture, EachFinishedCaptureIsTraced) {
    qetest::freshScene();
    const std::string dir = qetest::makeTempDir();
    const std::string tracePath = dir + "/trace.jsonl";
    ASSERT_TRUE(qe::Trace::getInstance().open(tracePath));
    // No callback is given, so the trace is the only report. Both requests are served by one
    // frame, and the failure of the second must not keep the first from being saved.
    qe::ScreenCapture::getInstance().captureNextFrame(dir + "/ok.png", nullptr);
    qe::ScreenCapture::getInstance().captureNextFrame(dir + "/no/such/dir.png", nullptr);
    qetest::runFrames(1);
    qe::Trace::getInstance().close();

    std::ifstream in(tracePath);
    std::vector<std::string> captures;
    for (std::string line; std::getline(in, line);) {
        if (line.find("\"capture\"") != std::string::npos) {
            captures.push_back(line);
        }
    }
    // The events come in the order of the requests, and a failed capture is traced too, with ok
    // false.
    ASSERT_EQ(captures.size(), 2u);
    EXPECT_NE(captures[0].find("ok.png"), std::string::npos);
    EXPECT_NE(captures[0].find("\"ok\":true"), std::string::npos);
    EXPECT_NE(captures[1].find("dir.png"), std::string::npos);
    EXPECT_NE(captures[1].find("\"ok\":false"), std::string::npos);
}
