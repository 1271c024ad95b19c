#pragma once

// Shared by the effects' tests: the headless engine with an empty running scene and a layer
// at the world origin, seeded random draws, frames made from small pictures, and frame ticks
// that run the per-frame updates without drawing.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HeadlessEngine.h"
#include "framework/SpriteUtils.h"
#include "mygame/shell/LogUtils.h"
#include "qe/AutoreleasePool.h"
#include "qe/Node.h"
#include "qe/Rect.h"
#include "qe/Scene.h"
#include "qe/Scheduler.h"
#include "qe/SpriteFrame.h"
#include "qe/SpriteFrameCache.h"
#include "qe/Texture2D.h"

namespace fxtest {

/// A size × size white disc fading out towards its rim, cached under name (names here are the
/// tests' own, so the game's frames are never shadowed).
inline qe::SpriteFrame* glowFrame(const std::string& name, int size = 32) {
    qe::SpriteFrameCache& cache = qe::SpriteFrameCache::getInstance();
    if (qe::SpriteFrame* cached = cache.getSpriteFrameByName(name)) {
        return cached;
    }
    std::vector<uint8_t> pixels(std::size_t(size) * std::size_t(size) * 4);
    const float r = size / 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
            const float a = d < 1.0f ? (1.0f - d) * (1.0f - d) : 0.0f;
            uint8_t* p = &pixels[(std::size_t(y) * std::size_t(size) + std::size_t(x)) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(a * 255.0f);
        }
    }
    qe::Texture2D* texture = qe::Texture2D::createWithPixels(pixels.data(), size, size);
    qe::SpriteFrame* frame = qe::SpriteFrame::createWithTexture(texture, qe::Rect(0, 0, float(size), float(size)));
    if (frame != nullptr) {
        cache.addSpriteFrame(frame, name);
    }
    return frame;
}

/// The particle frame the tests give their effects.
inline const char* const TEST_PARTICLE = "fxtest_particle32";

/// Runs the per-frame updates of n frames of dt seconds (no drawing, no actions of the tests).
inline void tick(float dt, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
        qe::Scheduler::getInstance().update(dt);
    }
}

inline bool isFinite(float v) { return std::isfinite(v); }

/// Cuts the game's particle sheet into its 15 named frames, as the board does.
inline void loadGameParticles() {
    std::vector<std::string> names = {"star4",          "star5",          "starPoint",     "star8",
                                      "star4big",       "star8big",       "star6",         "star_none",
                                      "particle_fire",  "particle_water", "particle_wind", "particle_star",
                                      "particle_magic", "particle_grass", "particle_elect"};
    SpriteUtils::loadImageToCache("particles.png", 0, 0, 128, 128, 4, 4, &names);
}

/// Draws a frame, counts the pixels brighter than a dim glow and, when the environment names a
/// folder in QUINTAVO_EFFECT_SHOTS, saves the frame there as name.png for a person to look at.
inline int drawAndCountLit(const std::string& name) {
    const qe::platform::Image image = qetest::grabFrame();
    int lit = 0;
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        if (image.rgba[i] + image.rgba[i + 1] + image.rgba[i + 2] > 96) {
            ++lit;
        }
    }
    if (const char* dir = std::getenv("QUINTAVO_EFFECT_SHOTS")) {
        EXPECT_TRUE(qe::platform::savePng(std::string(dir) + "/" + name + ".png", image));
    }
    return lit;
}

class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = qetest::freshScene();
        layer = qe::Node::create();
        scene->addChild(layer);
        ASSERT_NE(glowFrame(TEST_PARTICLE), nullptr);
        LogUtils::setStart(20240611);
    }

    void TearDown() override {
        scene->removeAllChildren();
        qe::AutoreleasePool::getInstance().clear();
    }

    qe::Scene* scene = nullptr;
    qe::Node* layer = nullptr;
};

}  // namespace fxtest
