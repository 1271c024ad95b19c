#pragma once

#include <functional>
#include <string>

#include "framework/ITEDialog.h"
#include "framework/ITETouchCallback.h"

class IScenePattern;

namespace qe {
class Label;
}

/// A question on the game's panel with Yes and No (for a step that cannot be undone). Back is
/// No. While it shows it takes every touch and every key.
class ConfirmDialog : public ITEDialog, public ITETouchCallback {
public:
    /// Autoreleased and hidden; registered with the screen's touch layer (made after the
    /// touchables it covers).
    static ConfirmDialog* create(IScenePattern* screen);

    /// Pops in asking the question; Yes calls yes. Either button closes it.
    void open(const std::string& question, std::function<void()> yes);
    void close();
    bool isOpen() const { return isVisible(); }
    void answer(bool yes);

    using ITEDialog::onRelease;
    void onRelease(int id, float x, float y) override;

    qe::Label* getQuestion() const { return m_question; }
    /// The buttons' centres in design units from the window's centre.
    static qe::Vec2 yesCentre();
    static qe::Vec2 noCentre();

private:
    ConfirmDialog() = default;
    void build(IScenePattern* screen);

    qe::Label* m_question = nullptr;
    std::function<void()> m_yes;
};
