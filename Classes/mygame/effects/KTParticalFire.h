#pragma once

#include <string>
#include <vector>

#include "qe/Color.h"
#include "qe/Node.h"

class NormalEmitter;

/// A fire trail: an invisible node, child of a fire ball, that wobbles across the flight
/// direction and drops glowing particles at a fixed rate.
///
/// The particles go into the parent of the node it was a child of when kicked (the ball's
/// layer, expected at the world origin), at the world point where they were dropped, so they
/// stay behind while the ball flies on. They are reused once hidden.
class KTParticalFire : public qe::Node {
public:
    /// The full turn of the wobble and of the particles' directions.
    static constexpr float TWO_PI = 6.2831855f;

    KTParticalFire();
    ~KTParticalFire() override;

    /// Hands the node to the autorelease pool and starts an empty particle list.
    void createPartical();
    /// (0, 0, 0) gives every particle its own random colour.
    void setColor(const qe::Color3B& color) override;
    /// Starts the trail. phase is a fraction of one wobble period; frequency in radians per
    /// second, amplitude and centre in units, rate in particles per second, sizes are widths.
    void kick(float phase, float frequency, float amplitude, float centre, int rate, float startSize,
              float spread, const std::string& particleName, float particleSpeed, float lifetime, float endSize);

    void update(float dt) override;

    const std::vector<NormalEmitter*>& getListParticle() const { return listParticle; }
    bool isRandomColour() const { return randomColour; }
    float getInterval() const { return interval; }
    float getStartScale() const { return startScale; }
    float getEndScale() const { return endScale; }
    float getParticleScaleVelocity() const { return scaleVelocity; }
    float getWobbleTime() const { return wobbleTime; }

private:
    /// The first hidden particle, reset, or a new one in the owner's parent; none without one.
    NormalEmitter* takeParticle();
    void dropParticle();

    bool randomColour = false;
    qe::Node* owner = nullptr;
    qe::Color3B colour;
    float interval = 1.0f;
    std::string particleName;
    float particleSpeed = 0.0f;
    float startScale = 1.0f;
    float lifetime = 1.0f;
    float endScale = 1.0f;
    float wobbleTime = 0.0f;
    float wobbleCentre = 0.0f;
    float wobbleFrequency = 0.0f;
    float wobbleAmplitude = 0.0f;
    float startSize = 0.0f;
    float endSize = 0.0f;
    float spread = 0.0f;
    float scaleVelocity = 0.0f;
    float genTimer = 0.0f;
    std::vector<NormalEmitter*> listParticle;
};
