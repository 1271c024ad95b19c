#pragma once

#include <vector>

#include "qe/Layer.h"
#include "qe/Rect.h"
#include "qe/Vec2.h"

namespace qe {
class Event;
class Node;
class Touch;
}  // namespace qe

class ITEKeyboardCallback;
class ITETouchAble;

/// A screen's touch layer: every touch batch and key event of the screen arrives here.
///
/// A touch that begins inside a visible touchable belongs to it until it ends; the last
/// registered touchable is tried first, and the first hit ends the began batch (the rest of
/// it is neither routed nor forwarded). Began batches without a hit, every moved, ended and
/// cancelled batch, and every key event go on to the keyboard callback (the screen).
///
/// A touchable fires only while it shows: one hidden (itself or an ancestor) while a finger
/// holds it lets go at the end of that frame, and a touch that ends on a hidden one cancels it.
///
/// Keys are heard twice: once by the layer's own keyboard listener and once through the
/// engine layer's keyboard support. The screens count on that.
class ITELayer : public qe::Layer {
public:
    /// Autoreleased; registers the touch and keyboard listeners.
    ITELayer();

    /// Appends to the routing list; nothing removes an entry.
    void registerTouch(ITETouchAble* touchable);
    /// The receiver of keys and unrouted touches (not owned). Must be set before input arrives.
    void setKeyboardCallback(ITEKeyboardCallback* callback);
    ITEKeyboardCallback* getKeyboardCallback() const { return m_keyboardCallback; }
    const std::vector<ITETouchAble*>& getTouchables() const { return m_touchables; }

    /// True if the node and all its ancestors are visible.
    bool checkVisible(qe::Node* node);

    /// Lets go of every hold on a touchable that no longer shows.
    void update(float dt) override;

    void onKeyPressed(int keyCode, qe::Event* event) override;
    void onKeyReleased(int keyCode, qe::Event* event) override;

    void onITETouchesBegan(const std::vector<qe::Touch*>& touches, qe::Event* event);
    void onITETouchesMoved(const std::vector<qe::Touch*>& touches, qe::Event* event);
    void onITETouchesEnded(const std::vector<qe::Touch*>& touches, qe::Event* event);
    void onITETouchesCancelled(const std::vector<qe::Touch*>& touches, qe::Event* event);

    /// The smallest box a fingertip is sure to hit, in design units a side: 44 CSS pixels on a
    /// phone 360 pixels wide. A touchable drawn smaller takes touches in a box this big round
    /// the centre of what is drawn; what is drawn stays as it is.
    static constexpr float MIN_TARGET = 66.0f;

    /// The node's box as drawn: its content rectangle taken to world space through every
    /// ancestor's position, scale and rotation (the smallest upright rectangle round it).
    static qe::Rect drawnBox(qe::Node* node);
    /// Where it takes touches: the drawn box, grown about its centre to at least MIN_TARGET
    /// on each side.
    static qe::Rect hitBox(qe::Node* node);
    /// Offset of a world point from the centre of the node's box as drawn, in world units;
    /// true when strictly inside its hit box.
    static bool touchOffset(qe::Node* node, const qe::Vec2& location, float& dx, float& dy);

private:
    /// Frees every touchable held by these touches; with releaseInside, one whose touch ends
    /// inside it is released, every other one cancelled.
    void letGo(const std::vector<qe::Touch*>& touches, bool releaseInside);

    std::vector<ITETouchAble*> m_touchables;
    ITEKeyboardCallback* m_keyboardCallback = nullptr;
};
