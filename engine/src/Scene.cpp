/*
 * Makes a node as large as the window.
 */
#include "qe/Scene.h"

#include "qe/Director.h"

namespace qe {

Scene* Scene::create() {
    auto* scene = new Scene();
    scene->init();
    scene->autorelease();
    return scene;
}

Scene::Scene() { setContentSize(Director::getInstance().getWinSize()); }

bool Scene::init() {
    if (!Node::init()) {
        return false;
    }
    // The constructor set this size already; it is set again once Node::init() has run.
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

}  // namespace qe
