/*
 * Asks one question at a time and runs a stored callback if the answer is Yes. build() makes the
 * panel, the key listener and the touch registration once; open() then sets the text and the
 * callback and shows it. Touches through onRelease() and the back key both end in answer(), which
 * starts the hiding and then runs the callback.
 */
#include "mygame/screens/ConfirmDialog.h"

#include "framework/IScenePattern.h"
#include "framework/KTPanel.h"
#include "framework/SpriteUtils.h"
#include "mygame/shell/AudioManager.h"
#include "qe/Event.h"
#include "qe/EventDispatcher.h"
#include "qe/EventListenerKeyboard.h"
#include "qe/KeyCode.h"
#include "qe/Label.h"

namespace {

constexpr const char* FONT = "fonts/Marker_Felt.ttf";
constexpr float QUESTION_SIZE = 30.0f;
constexpr float BUTTON_SIZE = 30.0f;
constexpr float PANEL_WIDTH = 440.0f;
constexpr float PANEL_HEIGHT = 270.0f;
constexpr float QUESTION_Y = 50.0f;
constexpr float BUTTON_Y = -66.0f;
constexpr float BUTTON_X = 96.0f;
constexpr float BUTTON_WIDTH = 164.0f;
constexpr float BUTTON_HEIGHT = 76.0f;
constexpr float SHOW_TIME = 0.25f;
constexpr float HIDE_TIME = 0.2f;

const qe::Color3B TITLE_COLOUR{255, 222, 96};
const qe::Color3B TEXT_COLOUR{240, 240, 255};

// The edges themselves do not count. Yes spans x from -178 to -14 and No from 14 to 178, so a
// point cannot be in both.
bool inside(const qe::Vec2& point, const qe::Vec2& centre)
{
    return point.x > centre.x - BUTTON_WIDTH / 2 && point.x < centre.x + BUTTON_WIDTH / 2 &&
           point.y > centre.y - BUTTON_HEIGHT / 2 && point.y < centre.y + BUTTON_HEIGHT / 2;
}

qe::Label* text(qe::Node* parent, const std::string& value, float size, const qe::Color3B& colour, float x,
                float y)
{
    return SpriteUtils::addLabel(parent, value, FONT, size, colour, x, y, qe::TextHAlignment::Center);
}

}  // namespace

ConfirmDialog* ConfirmDialog::create(IScenePattern* screen)
{
    auto* dialog = new ConfirmDialog();
    dialog->build(screen);
    return dialog;
}

qe::Vec2 ConfirmDialog::yesCentre() { return qe::Vec2(-BUTTON_X, BUTTON_Y); }
qe::Vec2 ConfirmDialog::noCentre() { return qe::Vec2(BUTTON_X, BUTTON_Y); }

void ConfirmDialog::build(IScenePattern* screen)
{
    m_content->addChild(KTPanel::create(PANEL_WIDTH, PANEL_HEIGHT));
    m_question = text(m_content, "", QUESTION_SIZE, TEXT_COLOUR, 0, QUESTION_Y);
    for (const qe::Vec2& centre : {yesCentre(), noCentre()}) {
        KTPanel* pill = KTPanel::create(BUTTON_WIDTH - 12, BUTTON_HEIGHT - 12);
        pill->setPosition(centre);
        m_content->addChild(pill);
    }
    text(m_content, "Yes", BUTTON_SIZE, TITLE_COLOUR, yesCentre().x, yesCentre().y);
    text(m_content, "No", BUTTON_SIZE, TEXT_COLOUR, noCentre().x, noCentre().y);

    // Keys are the question's while it shows; back answers No.
    qe::EventListenerKeyboard* keys = qe::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](int code, qe::Event* event) {
        event->stopPropagation();
        if (code == qe::KeyCode::BACK && !isHiding()) {
            answer(false);
        }
    };
    // Releases must be stopped as well as presses: EndScreen acts on the back key when it is
    // released, and would otherwise leave for the menu or close the panel underneath.
    keys->onKeyReleased = [](int, qe::Event* event) { event->stopPropagation(); };
    qe::EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(keys, this);

    screen->registerTouch(this, this, 0);
    setVisible(false);
}

void ConfirmDialog::open(const std::string& question, std::function<void()> yes)
{
    m_question->setString(question);
    m_yes = std::move(yes);
    setVisible(true);
    show(ZOOM, SHOW_TIME);
}

void ConfirmDialog::close()
{
    if (isOpen() && !isHiding()) {
        hide(ZOOM, HIDE_TIME);
    }
}

void ConfirmDialog::answer(bool yes)
{
    // The callback is copied before it runs, so one that calls open() again, and so replaces
    // m_yes, does not destroy the function being executed.
    std::function<void()> then = yes ? m_yes : nullptr;
    close();
    if (then) {
        then();
    }
}

void ConfirmDialog::onRelease(int, float x, float y)
{
    // The dialog stays visible while it hides, so without this a quick second tap on Yes would run
    // the callback twice. A release outside both buttons leaves the question open.
    if (isHiding()) {
        return;
    }
    const float scale = m_content->getScale() > 0.0f ? m_content->getScale() : 1.0f;
    const qe::Vec2 local(x / scale, y / scale);
    const bool yes = inside(local, yesCentre());
    if (yes || inside(local, noCentre())) {
        AudioManager::getInstance()->playEffect("btn_click.mp3");
        answer(yes);
    }
}
