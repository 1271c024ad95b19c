#include "mygame/screens/TopScoresPanel.h"

#include <string>

#include "framework/IScenePattern.h"
#include "mygame/screens/PanelLook.h"
#include "mygame/shell/LogUtils.h"
#include "mygame/shell/TopScores.h"
#include "qe/Label.h"
#include "qe/Sprite.h"

namespace {

constexpr float TITLE_SIZE = PanelLook::TITLE_SIZE;
constexpr float ROW_SIZE = PanelLook::ROW_SIZE;
constexpr float PANEL_WIDTH = 440.0f;
constexpr float PANEL_HEIGHT = 560.0f;
constexpr float ROW_PITCH = 40.0f;
constexpr float FIRST_ROW_Y = 160.0f;
constexpr float SHOW_TIME = 0.3f;
constexpr float HIDE_TIME = 0.2f;

const qe::Color3B& TITLE_COLOUR = PanelLook::TITLE_COLOUR;
const qe::Color3B& ROW_COLOUR = PanelLook::ROW_COLOUR;
const qe::Color3B& HINT_COLOUR = PanelLook::HINT_COLOUR;

qe::Label* text(qe::Node* parent, const std::string& value, float size, const qe::Color3B& colour,
                float x, float y, float anchorX)
{
    return PanelLook::text(parent, value, size, colour, x, y, anchorX);
}

}  // namespace

TopScoresPanel* TopScoresPanel::create(IScenePattern* screen)
{
    auto* panel = new TopScoresPanel();
    panel->build(screen);
    return panel;
}

void TopScoresPanel::build(IScenePattern* screen)
{
    // A gold rim around a dark panel.
    PanelLook::frame(m_content, PANEL_WIDTH, PANEL_HEIGHT);
    text(m_content, "Your top ten", TITLE_SIZE, TITLE_COLOUR, 0, PANEL_HEIGHT / 2 - 48, 0.5f);
    text(m_content, "Tap to close", ROW_SIZE * 0.75f, HINT_COLOUR, 0, -PANEL_HEIGHT / 2 + 28, 0.5f);
    rows = qe::Node::create();
    m_content->addChild(rows);
    // Registered after everything under it: the touch layer tries it first.
    screen->registerTouch(this, this, 0);
    setVisible(false);
}

void TopScoresPanel::fill()
{
    rows->removeAllChildren();
    lines.clear();
    const std::vector<TopScores::Entry>& entries = TopScores::getInstance().entries();
    if (entries.empty()) {
        lines.push_back(text(rows, "No scores yet: play a game!", ROW_SIZE, ROW_COLOUR, 0, 40, 0.5f));
        return;
    }
    float y = FIRST_ROW_Y;
    int place = 1;
    for (const TopScores::Entry& entry : entries) {
        lines.push_back(text(rows, LogUtils::getString("%d.   %d   %s", place, entry.score, entry.date.c_str()),
                             ROW_SIZE, ROW_COLOUR, 0, y, 0.5f));
        y -= ROW_PITCH;
        ++place;
    }
}

void TopScoresPanel::open()
{
    fill();
    setVisible(true);
    show(ZOOM, SHOW_TIME);
}

void TopScoresPanel::close()
{
    if (isOpen() && !isHiding()) {
        hide(ZOOM, HIDE_TIME);
    }
}

bool TopScoresPanel::isOpen() const { return isVisible(); }

void TopScoresPanel::onRelease(int, float, float) { close(); }
