#pragma once

#include <string>
#include <vector>

#include "qe/Color.h"
#include "qe/Node.h"
#include "qe/Vec2.h"

class FireBallCallback;
class KTParticalFire;

/// A glowing ball dragging fire trails, flying in a straight line at constant speed (or
/// standing still while an action of its user carries it).
///
/// It may be given target points: whenever it passes one it tells its receiver, once per
/// target. It switches itself off when it leaves the 540 x 960 screen the game is played on (in
/// its parent's coordinates: the board's layers hold that frame whatever the screen's shape,
/// ScreenLayout), since how long a ball flies decides how many numbers its trails draw. A hidden
/// ball is free for reuse.
class FireBall : public qe::Node {
public:
    /// Length of the steps in which a frame's flight is cut, so the target test stays reliable.
    static constexpr float STEP = 0.03f;
    /// What a reported target is overwritten with, so that it cannot fire again.
    static constexpr float USED_TARGET = -100000.0f;

    /// Hands the ball to the autorelease pool:
    /// the user adds it to a layer (which keeps it) within the frame.
    FireBall();
    ~FireBall() override;

    /// Velocity speed × (cos angle, sin angle) (angle in radians counter-clockwise), the ball's
    /// x axis turned along the flight; count trails with evenly spread wobble phases.
    void create(int count, float size, float spread, float frequency, float amplitude, float speed, float angle,
                const qe::Color3B& color, int rate, const std::string& particleName);
    /// Receiver and targets (neither owned; either may be none). Call after create: the reach of
    /// the target test follows from the velocity.
    void setCallback(FireBallCallback* receiver, std::vector<qe::Vec2>* targets);
    /// Stops the ball and its trails and hides them; forgets receiver and targets.
    void off();

    void update(float dt) override;

    const std::vector<KTParticalFire*>& getListFire() const { return listFire; }
    float getVelocityX() const { return vx; }
    float getVelocityY() const { return vy; }
    float getReach() const { return reach; }

private:
    void makeFires(int count, const std::string& particleName);
    KTParticalFire* takeFire();
    /// One step of h seconds; false once the ball has switched off.
    bool step(float h);

    float currentX = 0.0f;
    float currentY = 0.0f;
    float targetX = 0.0f;
    float targetY = 0.0f;
    float reach = 0.0f;
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    float spread = 0.0f;
    float size = 0.0f;
    float wobbleFrequency = 0.0f;
    float wobbleAmplitude = 0.0f;
    float vx = 0.0f;
    float vy = 0.0f;
    std::vector<KTParticalFire*> listFire;
    qe::Color3B colour;
    int rate = 0;
    std::vector<qe::Vec2>* targets = nullptr;
    FireBallCallback* receiver = nullptr;
    // Between create and off: lets a step notice that the receiver switched the ball off.
    bool flying = false;
};
