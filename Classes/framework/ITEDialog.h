#pragma once

#include <vector>

#include "framework/ITETouchAble.h"
#include "qe/Node.h"

namespace qe {
class Action;
class Sprite;
}  // namespace qe

/// Base of modal pop-ups: a black backdrop (opacity 192, twice the window) behind a content
/// node at the window centre that pops in and shrinks away.
///
/// The dialog is a touchable whose box is the backdrop: registered before the dialog's own
/// buttons, it takes every touch that misses them while the dialog is visible, and ignores it.
///
/// A button of the dialog acts only when pressed and released while the dialog is shown: each
/// show and hide lets go of every hold on the dialog's touchables (itself and those it adopts).
class ITEDialog : public qe::Node, public ITETouchAble {
public:
    enum TypeShow {
        /// Pops in with a small overshoot; shrinks away.
        ZOOM = 0,
    };

    /// Visible when made; the owner hides it until it is wanted.
    ITEDialog();
    ~ITEDialog() override;

    /// Pops the content in (the caller makes the dialog visible first). A shrink still running
    /// is stopped: the dialog stays visible.
    void show(TypeShow type, float duration);
    /// Shrinks the content; the dialog hides itself at the end. A pop-in still running is
    /// stopped, and the shrink starts from the scale it had reached.
    void hide(TypeShow type, float duration);
    /// True when no show or hide is running. Only one runs at a time: each start stops the
    /// other, so the end of a stopped one never reports the dialog idle.
    bool check();
    /// True from a hide until the dialog has gone: its buttons are on their way out.
    bool isHiding() const { return m_hiding; }
    /// Makes a touchable (a button of the content) the dialog's: let go with the dialog's own.
    void adoptTouchable(ITETouchAble* touchable);
    void endShow(qe::Node* node);
    void endHide(qe::Node* node);

    qe::Sprite* getBackdrop() const { return m_backdrop; }
    /// Where deriving dialogs put their widgets.
    qe::Node* getContent() const { return m_content; }

protected:
    qe::Sprite* m_backdrop = nullptr;
    qe::Node* m_content = nullptr;
    bool m_busy = false;
    bool m_hiding = false;

private:
    /// Stops the running show or hide, if any.
    void stopTransition();
    /// Runs the sequence as the one transition and owns busy until its end.
    void startTransition(qe::Action* sequence);

    /// Frees every touchable of the dialog from the touch that holds it.
    void letGoOfTouchables();

    /// The content's touchables (not owned: children of the content).
    std::vector<ITETouchAble*> m_touchables;
    /// The show or hide sequence last started, retained; null when none was started.
    qe::Action* m_transition = nullptr;
};
