#pragma once

// A real game scene on the headless engine for the tests of the board's resources and the fever
// manager: built, laid out and running, with its own frame update switched off so that the
// board never steps by itself. Director frames then only run actions and the per-frame updates
// of effects, gauges and sprites.

#include <gtest/gtest.h>

#include "HeadlessEngine.h"
#include "mygame/shell/GameScene.h"
#include "qe/Director.h"
#include "qe/Node.h"
#include "qe/Rect.h"

namespace gametest {

inline GameScene* runGameScene(bool tutorial = false) {
    qetest::ensureEngine();
    qetest::freshScene();
    auto* scene = new GameScene();
    scene->createScene(tutorial);
    qe::Director::getInstance().replaceScene(scene);
    qetest::runFrames(1);
    scene->unscheduleUpdate();
    return scene;
}

/// Director frames of dt seconds for the given time.
inline void runFor(float seconds, float dt = 1.0f / 60) {
    qetest::runFrames(static_cast<int>(seconds / dt + 0.5f), dt);
}

/// A node's bounding box in world coordinates (its parent unscaled, as the game's layers are).
inline qe::Rect worldBox(const qe::Node* node) {
    const qe::Rect box = node->getBoundingBox();
    const qe::Vec2 low = node->getParent()->convertToWorldSpace(box.origin);
    return qe::Rect(low.x, low.y, box.size.width, box.size.height);
}

}  // namespace gametest
