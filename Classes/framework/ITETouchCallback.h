#pragma once

/// Receiver of a touchable's events. The id is the one given at registration; x and y are the
/// touch's offset from the centre of the touchable's node in world units (y up).
/// Every operation does nothing unless overridden.
class ITETouchCallback {
public:
    virtual void onPress(int id, float x, float y);
    virtual void onDrag(int id, float x, float y);
    virtual void onRelease(int id, float x, float y);
    virtual void onCancel(int id, float x, float y);

protected:
    // Receivers are never deleted through this interface.
    ~ITETouchCallback() = default;
};
