#pragma once

#include "framework/IScenePattern.h"

namespace qe {
class Node;
class Sprite;
}  // namespace qe

/// The first scene after launch: the logo pops in on dark blue, a beam of light sweeps across
/// it (only inside the logo's shape), and 1.5 s later the game manager shows the menu.
class Splash : public IScenePattern {
public:
    Splash();

    /// Builds the scene and starts its animations and the hand-over timer.
    void createSplash();
    /// Moves the light beam.
    void update(float dt) override;
    /// The hand-over: asks the game manager to start.
    void startGame(qe::Node* node);

    qe::Node* getLogoGroup() const { return logoGroup; }
    qe::Sprite* getLight() const { return light; }

private:
    float visibleWidth = 0.0f;
    float visibleHeight = 0.0f;
    qe::Sprite* background = nullptr;
    qe::Node* logoGroup = nullptr;
    qe::Sprite* logo = nullptr;
    qe::Sprite* light = nullptr;
};
