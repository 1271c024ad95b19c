#pragma once

// In-process screens on the headless engine: design size 540 x 960, drawn at 270 x 480 pixels.
// These tests check design-unit positions and state, never pixels, and a quarter of the pixels
// costs a quarter of the drawing.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "HeadlessEngine.h"
#include "qe/Trace.h"
#include "qe/Director.h"
#include "qe/Node.h"
#include "qe/Scene.h"
#include "qe/Vec2.h"

namespace screens_test {

/// Makes the screen the running scene; the frame that does it is run.
template <class Screen>
Screen* runScreen(Screen* screen, float dt = 1.0f / 60)
{
    qe::Director& director = qe::Director::getInstance();
    if (director.getRunningScene() == nullptr) {
        director.runWithScene(screen);
    } else {
        director.replaceScene(screen);
    }
    qetest::runFrames(1, dt);
    return screen;
}

/// Records the trace while it lives: the files of the sounds started meanwhile, in order.
class SoundLog {
public:
    SoundLog() : m_path(qetest::makeTempDir() + "/sounds.jsonl") { qe::Trace::getInstance().open(m_path); }
    ~SoundLog() { qe::Trace::getInstance().close(); }
    SoundLog(const SoundLog&) = delete;
    SoundLog& operator=(const SoundLog&) = delete;

    /// Closes the trace; every sound line's file.
    std::vector<std::string> files()
    {
        qe::Trace::getInstance().close();
        std::vector<std::string> result;
        std::ifstream in(m_path);
        const std::string key = "\"file\":\"";
        for (std::string line; std::getline(in, line);) {
            const std::size_t at = line.find(key);
            if (line.find("\"event\":\"sound\"") == std::string::npos || at == std::string::npos) {
                continue;
            }
            const std::size_t start = at + key.size();
            result.push_back(line.substr(start, line.find('"', start) - start));
        }
        return result;
    }
    int count(const std::string& file)
    {
        int n = 0;
        for (const std::string& f : files()) {
            n += f == file ? 1 : 0;
        }
        return n;
    }

private:
    std::string m_path;
};

/// Where a node's anchor point is on the screen.
inline qe::Vec2 worldPosition(const qe::Node* node)
{
    const qe::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

class ScreenTest : public testing::Test {
protected:
    void SetUp() override { qetest::ensureEngine(270, 480); }
    void TearDown() override
    {
        // Leave an empty scene running, so the next test starts from nothing of this one.
        qetest::freshScene();
    }
};

}  // namespace screens_test

#define EXPECT_VEC2_NEAR(actual, ex, ey)           \
    do {                                           \
        const qe::Vec2 v_ = (actual);              \
        EXPECT_NEAR(v_.x, (ex), 0.01f) << "x";     \
        EXPECT_NEAR(v_.y, (ey), 0.01f) << "y";     \
    } while (0)
