/*
 * Builds the common frame of a screen in its constructor: the layer list is filled first, then
 * handed to the camera, which moves exactly those layers. Keys and unclaimed touches come back
 * through the touch layer, whose callback is the screen itself. The key and update bodies are
 * empty, so a derived screen adds the behaviour by overriding them.
 */
#include "framework/IScenePattern.h"

#include "framework/ITECamera.h"
#include "framework/ITELayer.h"
#include "framework/ITETouchAble.h"
#include "mygame/shell/LogUtils.h"
#include "qe/Director.h"
#include "qe/Layer.h"

IScenePattern::IScenePattern() {
    qe::Scene::init();
    LogUtils::log("Construction: IScenePattern");
    m_scene = this;
    m_layers = std::make_unique<std::vector<qe::Layer*>>();
    // Called during construction, so this class's version runs even if a derived screen overrides
    // it.
    createLayer();
    m_camera = std::make_unique<ITECamera>();
    // The camera keeps this raw pointer, so the vector object must not be replaced while the
    // camera is in use.
    m_camera->setLayer(m_layers.get());
    autorelease();
}

IScenePattern::~IScenePattern() = default;

void IScenePattern::createScene() { LogUtils::log("Create Scene at IScenePattern"); }

void IScenePattern::unloadScene() {}

qe::Scene* IScenePattern::getScene() { return m_scene; }

void IScenePattern::createLayer() {
    m_layers->clear();
    const qe::Vec2 origin = qe::Director::getInstance().getVisibleOrigin();
    for (int i = 0; i < LAYER_COUNT; ++i) {
        qe::Layer* layer = qe::Layer::create();
        m_layers->push_back(layer);
        // All at z-order 0: they draw in the order they were added.
        addChild(layer);
        layer->setPosition(origin);
    }
    // Added last, so drawn above the six layers; the camera never moves it.
    m_touchLayer = new ITELayer();
    addChild(m_touchLayer);
    m_touchLayer->setKeyboardCallback(this);
}

qe::Layer* IScenePattern::getLayer(int index) { return m_layers->at(static_cast<std::size_t>(index)); }

void IScenePattern::onKeyReleased(int, qe::Event*) {}

void IScenePattern::onKeyPressed(int, qe::Event*) {}

// The camera is not ticked here; a screen that shakes must call the camera's update from its own
// override.
void IScenePattern::update(float) {}

void IScenePattern::registerTouch(ITETouchAble* touchable) { m_touchLayer->registerTouch(touchable); }

void IScenePattern::registerTouch(ITETouchAble* touchable, ITETouchCallback* callback, int id) {
    m_touchLayer->registerTouch(touchable);
    touchable->setCallBack(callback, id);
}
