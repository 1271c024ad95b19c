#pragma once

#include <vector>

#include "qe/Vec2.h"

namespace qe {
class Layer;
}

/// Moves a screen's layers together and shakes them. Not a node: the owning screen calls
/// update from its own frame tick.
///
/// A shake is a random walk of the offset, clamped to the amplitude on each axis. The offset is
/// kept when the shake ends, so the next shake carries on from there.
class ITECamera {
public:
    enum State { STATE_NORMAL = 0, STATE_VIBRATE = 1 };

    ITECamera();

    /// The layers to move (not owned).
    void setLayer(std::vector<qe::Layer*>* layers);
    /// Resting position; the layers go there at once.
    void setPosition(float x, float y);
    void updateLayerPos(float x, float y);
    /// Shakes for the given seconds; during a shake this restarts the time, keeping the offset.
    void setVibrate(float seconds);
    /// Ends a shake and puts the layers back at the resting position.
    void setNormal();
    void update(float dt);
    void updateVibrate(float dt);

    int getState() const { return m_state; }
    const qe::Vec2& getPosition() const { return m_position; }
    const qe::Vec2& getAmplitude() const { return m_amplitude; }
    const qe::Vec2& getOffset() const { return m_offset; }
    float getRemaining() const { return m_remaining; }

private:
    int m_state = STATE_NORMAL;
    std::vector<qe::Layer*>* m_layers = nullptr;
    qe::Vec2 m_position{0.0f, 0.0f};
    qe::Vec2 m_amplitude{8.0f, 8.0f};
    qe::Vec2 m_offset{0.0f, 0.0f};
    float m_remaining = 0.0f;
};
