/*
 * Runs a modal text field that edits a name and reports the outcome through one of two callbacks.
 * build makes the widgets once and leaves them hidden; open fills in the text, stores the
 * callbacks and turns text input on. Typed text, keys and taps then lead to type, erase, confirm
 * or skip, and the first two redraw through refresh. confirm and skip both end in close, which
 * starts the hide animation; until it finishes, isHiding makes the input handlers ignore further
 * keys, text and taps.
 */
#include "mygame/screens/NameDialog.h"

#include <cstdint>

#include "framework/IScenePattern.h"
#include "framework/KTPanel.h"
#include "framework/SpriteUtils.h"
#include "mygame/shell/AudioManager.h"
#include "mygame/shell/RankedGame.h"
#include "qe/DrawNode.h"
#include "qe/Event.h"
#include "qe/EventDispatcher.h"
#include "qe/EventListenerKeyboard.h"
#include "qe/KeyCode.h"
#include "qe/Label.h"
#include "qe/QuotedText.h"
#include "qe/TextInput.h"

namespace {

constexpr const char* FONT = "fonts/Marker_Felt.ttf";
constexpr float TITLE_SIZE = 34.0f;
constexpr float TEXT_SIZE = 34.0f;
constexpr float HINT_SIZE = 19.0f;
constexpr float BUTTON_SIZE = 30.0f;
constexpr float PANEL_WIDTH = 480.0f;
constexpr float PANEL_HEIGHT = 360.0f;
constexpr float TITLE_Y = 118.0f;
constexpr float FIELD_Y = 44.0f;
constexpr float FIELD_WIDTH = 400.0f;
constexpr float FIELD_HEIGHT = 62.0f;
// The field's left edge is at -200, so text starts 16 inside it, at -184.
constexpr float TEXT_LEFT = -FIELD_WIDTH / 2 + 16;
constexpr float HINT_Y = -16.0f;
// The buttons: pills of the game's panel, each a touch target larger than the minimum.
constexpr float BUTTON_Y = -100.0f;
// With a width of 180 the touch areas span -194 to -14 and 14 to 194, so they never overlap.
constexpr float BUTTON_X = 104.0f;
constexpr float BUTTON_WIDTH = 180.0f;
constexpr float BUTTON_HEIGHT = 76.0f;
constexpr float SHOW_TIME = 0.25f;
constexpr float HIDE_TIME = 0.2f;

const qe::Color3B TITLE_COLOUR{255, 222, 96};
const qe::Color3B TEXT_COLOUR{240, 240, 255};
const qe::Color3B HINT_COLOUR{170, 160, 220};
const qe::Color3B WARNING_COLOUR{255, 130, 110};
const qe::Color4F FIELD_COLOUR{0.03f, 0.02f, 0.10f, 1.0f};
const qe::Color4F FIELD_RIM_COLOUR{0.55f, 0.50f, 0.85f, 1.0f};

qe::Label* text(qe::Node* parent, const std::string& value, float size, const qe::Color3B& colour, float x,
                float y)
{
    return SpriteUtils::addLabel(parent, value, FONT, size, colour, x, y);
}

// A point exactly on an edge counts as outside.
bool inside(const qe::Vec2& point, const qe::Vec2& centre)
{
    return point.x > centre.x - BUTTON_WIDTH / 2 && point.x < centre.x + BUTTON_WIDTH / 2 &&
           point.y > centre.y - BUTTON_HEIGHT / 2 && point.y < centre.y + BUTTON_HEIGHT / 2;
}

}  // namespace

NameDialog* NameDialog::create(IScenePattern* screen)
{
    // Not autoreleased here, because the dialog base does that in its constructor.
    auto* dialog = new NameDialog();
    dialog->build(screen);
    return dialog;
}

std::string NameDialog::getTitle() const { return m_title->getString(); }

qe::Vec2 NameDialog::okCentre() { return qe::Vec2(-BUTTON_X, BUTTON_Y); }
qe::Vec2 NameDialog::skipCentre() { return qe::Vec2(BUTTON_X, BUTTON_Y); }

void NameDialog::build(IScenePattern* screen)
{
    m_content->addChild(KTPanel::create(PANEL_WIDTH, PANEL_HEIGHT));
    m_title = text(m_content, TITLE, TITLE_SIZE, TITLE_COLOUR, 0, TITLE_Y);

    qe::DrawNode* field = qe::DrawNode::create();
    // The rim is a larger rectangle drawn first; the field covers all but 2 units on each side.
    const float rim = 2.0f;
    field->drawSolidRect(qe::Vec2(-FIELD_WIDTH / 2 - rim, FIELD_Y - FIELD_HEIGHT / 2 - rim),
                         qe::Vec2(FIELD_WIDTH / 2 + rim, FIELD_Y + FIELD_HEIGHT / 2 + rim), FIELD_RIM_COLOUR);
    field->drawSolidRect(qe::Vec2(-FIELD_WIDTH / 2, FIELD_Y - FIELD_HEIGHT / 2),
                         qe::Vec2(FIELD_WIDTH / 2, FIELD_Y + FIELD_HEIGHT / 2), FIELD_COLOUR);
    m_content->addChild(field);
    m_textLabel = text(m_content, "", TEXT_SIZE, TEXT_COLOUR, TEXT_LEFT, FIELD_Y);
    // Anchored at the left so that the text grows to the right from TEXT_LEFT.
    m_textLabel->setAnchorPoint(qe::Vec2(0.0f, 0.5f));
    m_caret = text(m_content, "|", TEXT_SIZE, TITLE_COLOUR, TEXT_LEFT, FIELD_Y);
    m_caret->setAnchorPoint(qe::Vec2(0.0f, 0.5f));
    m_hint = text(m_content, HINT, HINT_SIZE, HINT_COLOUR, 0, HINT_Y);

    for (const qe::Vec2& centre : {okCentre(), skipCentre()}) {
        // Drawn at 168 by 64, 6 units smaller on each side than the area inside accepts.
        KTPanel* pill = KTPanel::create(BUTTON_WIDTH - 12, BUTTON_HEIGHT - 12);
        pill->setPosition(centre);
        m_content->addChild(pill);
    }
    text(m_content, "OK", BUTTON_SIZE, TITLE_COLOUR, okCentre().x, okCentre().y);
    m_skipLabel = text(m_content, "Skip", BUTTON_SIZE, TEXT_COLOUR, skipCentre().x, skipCentre().y);

    // The keyboard is the field's while it shows: heard before the screen's own listeners
    // (this node is drawn above them), and kept from them.
    qe::EventListenerKeyboard* keys = qe::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](int code, qe::Event* event) { onKey(code, true, event); };
    keys->onKeyReleased = [this](int code, qe::Event* event) { onKey(code, false, event); };
    keys->onText = [this](const std::string& typed, qe::Event* event) {
        event->stopPropagation();
        if (!isHiding()) {
            type(typed);
        }
    };
    qe::EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(keys, this);

    // Registered after everything under it: the touch layer tries it first.
    screen->registerTouch(this, this, 0);
    setVisible(false);
}

void NameDialog::open(const std::string& initial, const std::string& skipWord, Answer answer, Skipped skipped)
{
    // type appends, so the old text must go first. The initial name passes the same filter and
    // length limit as typed text.
    m_text.clear();
    type(initial);
    m_answer = std::move(answer);
    m_skipped = std::move(skipped);
    m_skipLabel->setString(skipWord);
    // A refused name in an earlier showing may have left the warning here.
    m_hint->setString(HINT);
    m_hint->setColor(HINT_COLOUR);
    refresh();
    setVisible(true);
    show(ZOOM, SHOW_TIME);
    qe::TextInput::start();
}

void NameDialog::close()
{
    // A dialog already shrinking away is left alone, so a repeated close neither restarts the
    // animation nor stops text input again.
    if (isOpen() && !isHiding()) {
        qe::TextInput::stop();
        hide(ZOOM, HIDE_TIME);
    }
}

void NameDialog::onExit()
{
    if (isOpen()) {
        qe::TextInput::stop();
    }
    ITEDialog::onExit();
}

void NameDialog::type(const std::string& typed)
{
    // Only what a name may hold is taken: a letter of another alphabet is skipped whole.
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const char c = typed[i];
        // The cast matters where char is signed: a byte such as 0xC3 would be negative and pass
        // the test. All bytes of a non-ASCII UTF-8 character are 0x80 or above, so none of it gets
        // in, and the byte count equals the character count. Characters beyond the limit are
        // dropped, the earlier ones kept.
        if (static_cast<unsigned char>(c) < 0x80 && RankedGame::isNameCharacter(c) && m_text.size() < RankedGame::MAX_NAME_LENGTH) {
            m_text += c;
        }
    }
    refresh();
}

void NameDialog::erase()
{
    if (!m_text.empty()) {
        m_text.erase(m_text.size() - qe::QuotedText::lastCharLength(m_text));
    }
    refresh();
}

void NameDialog::confirm()
{
    // On refusal the dialog stays open with its text, and the warning remains until the next open.
    if (!RankedGame::isPlayerName(m_text)) {
        m_hint->setString(INVALID);
        m_hint->setColor(WARNING_COLOUR);
        return;
    }
    const std::string name = RankedGame::trimmedName(m_text);
    // Copied before closing and called last, so the callback may open this dialog again and
    // replace m_answer without destroying the function that is running.
    Answer answer = m_answer;
    close();
    if (answer) {
        answer(name);
    }
}

void NameDialog::skip()
{
    // Copied for the same reason as the answer in confirm.
    Skipped skipped = m_skipped;
    close();
    if (skipped) {
        skipped();
    }
}

void NameDialog::refresh()
{
    m_textLabel->setString(m_text);
    // Sits 1 unit after the text: a label 50 wide puts it at -184 + 50 + 1 = -133, and empty text
    // at -183 whatever width the label reports.
    m_caret->setPositionX(TEXT_LEFT + (m_text.empty() ? 0.0f : m_textLabel->getContentSize().width) + 1);
}

void NameDialog::onKey(int keyCode, bool pressed, qe::Event* event)
{
    // Stopped before any test, so releases, unhandled keys and keys during the hide animation
    // don't reach the screen's listeners either. Actions run on the press only, once per key press
    // and not again on its release.
    event->stopPropagation();
    if (!pressed || isHiding()) {
        return;
    }
    switch (keyCode) {
    case qe::KeyCode::ENTER:
        confirm();
        break;
    case qe::KeyCode::ERASE:
        erase();
        break;
    case qe::KeyCode::BACK:
        skip();
        break;
    default:
        break;
    }
}

void NameDialog::onRelease(int, float x, float y)
{
    // A second tap during the hide animation would otherwise call the callback twice.
    if (isHiding()) {
        return;
    }
    // The touch from the window's centre, in the content's units (it may still be popping in).
    const float scale = m_content->getScale() > 0.0f ? m_content->getScale() : 1.0f;
    // At scale 0.5 a touch at (-52, -50) becomes (-104, -100), the centre of OK. A scale of 0
    // counts as 1, which avoids dividing by zero.
    const qe::Vec2 local(x / scale, y / scale);
    if (inside(local, okCentre())) {
        AudioManager::getInstance()->playEffect("btn_click.mp3");
        confirm();
    } else if (inside(local, skipCentre())) {
        AudioManager::getInstance()->playEffect("btn_click.mp3");
        skip();
    }
}
