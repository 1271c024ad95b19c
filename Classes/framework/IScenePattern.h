#pragma once

#include <memory>
#include <vector>

#include "framework/ITEKeyboardCallback.h"
#include "qe/Scene.h"

namespace qe {
class Event;
class Layer;
}  // namespace qe

class ITECamera;
class ITELayer;
class ITETouchAble;
class ITETouchCallback;

/// The skeleton of every screen: six plain layers (index 0 drawn first), a touch layer above
/// them, and a camera that moves the six together. Keys and the touches that no touchable took
/// come back to the screen through its ITEKeyboardCallback operations.
///
/// Layer use: 0 background and main content; 1 board items; 2 upper background, button panels,
/// score numbers; 3 board effects and the clock/score display; 4 floating texts; 5 overlays
/// (dialogs).
///
/// Construction autoreleases the screen, like a node from a create function; the engine keeps
/// it once it runs.
class IScenePattern : public qe::Scene, public ITEKeyboardCallback {
public:
    static constexpr int LAYER_COUNT = 6;

    IScenePattern();
    ~IScenePattern() override;

    /// The base builder only logs; screens have their own builders.
    virtual void createScene();
    virtual void unloadScene();
    /// The screen itself, as the scene to hand to the director.
    virtual qe::Scene* getScene();
    /// Builds the six layers and the touch layer; the constructor calls it once.
    virtual void createLayer();
    /// Layer 0-5; any other index throws std::out_of_range.
    virtual qe::Layer* getLayer(int index);
    void onKeyReleased(int keyCode, qe::Event* event) override;
    void onKeyPressed(int keyCode, qe::Event* event) override;

    void update(float dt) override;

    /// Adds a touchable to the touch layer's routing list, with no receiver.
    void registerTouch(ITETouchAble* touchable);
    /// Adds it and gives it the receiver and the id it reports with.
    void registerTouch(ITETouchAble* touchable, ITETouchCallback* callback, int id);

    ITECamera* getCamera() const { return m_camera.get(); }
    ITELayer* getTouchLayer() const { return m_touchLayer; }

protected:
    qe::Scene* m_scene = nullptr;
    std::unique_ptr<std::vector<qe::Layer*>> m_layers;
    std::unique_ptr<ITECamera> m_camera;
    /// A child of the scene, kept alive by it.
    ITELayer* m_touchLayer = nullptr;
};
