#pragma once

#include "qe/Node.h"

namespace qe {

class Event;
class EventListenerKeyboard;

/// A plain node that fills the screen (content size = design size, anchor (0, 0)).
///
/// setKeyboardEnabled(true) registers a keyboard listener, owned by the layer, that calls the
/// layer's own onKeyPressed / onKeyReleased. A subclass that also registers a listener of its
/// own therefore sees each key event twice; the game relies on that. Clean-up removes the
/// listener like any other; setKeyboardEnabled(true) on a layer added back registers it again.
class Layer : public Node {
public:
    static Layer* create();
    Layer();
    ~Layer() override;
    bool init() override;

    void setKeyboardEnabled(bool enabled);
    bool isKeyboardEnabled() const { return m_keyboardListener != nullptr; }
    virtual void onKeyPressed(int keyCode, Event* event);
    virtual void onKeyReleased(int keyCode, Event* event);

private:
    EventListenerKeyboard* m_keyboardListener = nullptr;
};

}  // namespace qe
