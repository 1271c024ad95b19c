#pragma once

namespace qe {
class Node;
}

class ITETouchCallback;

/// Something the touch layer can route touches to: a node's box and a receiver. A node class
/// adds it as a further base and sets the node (a button sets it to itself).
///
/// The touch layer drives the state: a hit on began presses it and ties it to that touch id;
/// moves of that touch drag it; the end releases it (or cancels it when the finger left the box).
class ITETouchAble {
public:
    ITETouchAble() = default;

    virtual void onPress(float x, float y);
    virtual void onDrag(float x, float y);
    virtual void onRelease(float x, float y);
    virtual void onCancel(float x, float y);
    /// The receiver (not owned; may be null) and the id it is told.
    virtual void setCallBack(ITETouchCallback* callback, int id);
    /// Frees it from the touch that holds it: a pressed one is cancelled, so that touch's end
    /// can no longer release it.
    void letGo();

    qe::Node* getNode() const { return m_node; }
    void setNode(qe::Node* node) { m_node = node; }
    int getId() const { return m_id; }
    /// Engine id of the touch that owns this touchable, or -1.
    int getTouchId() const { return m_touchId; }
    void setTouchId(int touchId) { m_touchId = touchId; }
    bool isPressed() const { return m_pressed; }
    ITETouchCallback* getCallBack() const { return m_callback; }

protected:
    ~ITETouchAble() = default;

    qe::Node* m_node = nullptr;
    int m_id = 0;
    int m_touchId = -1;
    bool m_pressed = false;
    ITETouchCallback* m_callback = nullptr;
};
