#pragma once

#include <functional>
#include <string>

#include "framework/ITEDialog.h"
#include "framework/ITETouchCallback.h"

class IScenePattern;
class KTPanel;

namespace qe {
class DrawNode;
class Event;
class EventListenerKeyboard;
class Label;
}  // namespace qe

/// The field that asks for the player's name on the online boards, on the game's panel: a
/// title, the typed text with a caret, the rule under it, OK and Skip. It takes the keyboard
/// while it shows (text input on): the characters a name may have are typed in, up to 20,
/// others are ignored; Backspace takes the last one back, Enter is OK, Escape or back is Skip.
/// OK with a name the server would refuse (nothing but spaces) says so and stays. While it
/// shows it takes every touch.
class NameDialog : public ITEDialog, public ITETouchCallback {
public:
    using Answer = std::function<void(const std::string& name)>;
    using Skipped = std::function<void()>;

    /// Autoreleased and hidden; registered with the screen's touch layer, so it must be made
    /// after the screen's other touchables (and added above what it covers).
    static NameDialog* create(IScenePattern* screen);

    /// Pops in with the text given (a current name) and the word of the second button ("Skip",
    /// "Cancel"). OK calls answer with the trimmed name; Skip calls skipped. Either closes it.
    void open(const std::string& text, const std::string& skipWord, Answer answer, Skipped skipped);
    void close();
    bool isOpen() const { return isVisible(); }

    /// What a typed text, an editing key and the buttons do (also for tests).
    void type(const std::string& text);
    void erase();
    void confirm();
    void skip();

    using ITEDialog::onRelease;
    void onRelease(int id, float x, float y) override;
    /// A field that leaves the running scene while it shows gives the keyboard back.
    void onExit() override;

    static constexpr const char* TITLE = "Your name on the boards";
    static constexpr const char* HINT = "Letters, digits, spaces, - _ and . (up to 20)";
    static constexpr const char* INVALID = "Letters, digits, spaces, - _ and . only, 1 to 20";

    /// Read access for tests: the text typed so far, the line under it, the buttons' centres
    /// in design units from the window's centre.
    const std::string& getText() const { return m_text; }
    std::string getTitle() const;
    qe::Label* getHint() const { return m_hint; }
    qe::Label* getTextLabel() const { return m_textLabel; }
    qe::Label* getCaret() const { return m_caret; }
    static qe::Vec2 okCentre();
    static qe::Vec2 skipCentre();

private:
    NameDialog() = default;
    void build(IScenePattern* screen);
    void refresh();
    void onKey(int keyCode, bool pressed, qe::Event* event);

    std::string m_text;
    qe::Label* m_title = nullptr;
    qe::Label* m_textLabel = nullptr;
    qe::Label* m_caret = nullptr;
    qe::Label* m_hint = nullptr;
    qe::Label* m_skipLabel = nullptr;
    Answer m_answer;
    Skipped m_skipped;
};
