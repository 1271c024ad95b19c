#pragma once

/// Receiver of a fire ball's reports: the ball passed one of its target points.
class FireBallCallback {
public:
    virtual ~FireBallCallback() = default;
    virtual void onReachTarget(float x, float y);
};
