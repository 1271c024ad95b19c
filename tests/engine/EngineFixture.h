#pragma once

#include <gtest/gtest.h>

#include "qe/Director.h"
#include "qe/Node.h"
#include "qe/Scene.h"

namespace qe::test {

/// Every engine test starts from a fresh director (frame 0, nothing scheduled, no listeners)
/// and leaves it that way, so the singletons carry nothing from one test to the next.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { Director::getInstance().reset(); }
    void TearDown() override { Director::getInstance().reset(); }

    /// Runs frames without a view: input, updates, actions, scene switch, pool drain.
    static void frames(int count, float dt) {
        for (int i = 0; i < count; ++i) {
            Director::getInstance().mainLoop(dt);
        }
    }

    /// A scene that is already running (one frame has passed).
    static Scene* runningScene() {
        Scene* scene = Scene::create();
        Director::getInstance().runWithScene(scene);
        Director::getInstance().mainLoop(0.0f);
        return scene;
    }
};

/// Counts its own destructions, so a test can prove a node is freed.
class CountedNode : public Node {
public:
    explicit CountedNode(int* deaths) : m_deaths(deaths) {}
    ~CountedNode() override { ++*m_deaths; }
    static CountedNode* create(int* deaths) {
        auto* node = new CountedNode(deaths);
        node->init();
        node->autorelease();
        return node;
    }

private:
    int* m_deaths;
};

}  // namespace qe::test
