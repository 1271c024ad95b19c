#pragma once

#include <vector>

namespace qe {
class Event;
class Touch;
}  // namespace qe

/// Receiver of a screen's key events and of the touch batches that no touchable took.
/// Every operation does nothing unless overridden.
class ITEKeyboardCallback {
public:
    /// Key codes are the engine's; the back key is 6.
    virtual void onKeyReleased(int keyCode, qe::Event* event);
    virtual void onKeyPressed(int keyCode, qe::Event* event);
    virtual void onITETouchesBegan(const std::vector<qe::Touch*>& touches, qe::Event* event);
    virtual void onITETouchesMoved(const std::vector<qe::Touch*>& touches, qe::Event* event);
    virtual void onITETouchesEnded(const std::vector<qe::Touch*>& touches, qe::Event* event);
    virtual void onITETouchesCancelled(const std::vector<qe::Touch*>& touches, qe::Event* event);

protected:
    // Receivers are never deleted through this interface.
    ~ITEKeyboardCallback() = default;
};
