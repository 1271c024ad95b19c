/*
 * Builds the panel once, hidden, with its title, hint and score table, and refills the table from
 * TopScores on every open(), so a score added in between shows up. A tap reaches onRelease()
 * through the touch registration made in build() and leads to close(). The two static table
 * functions keep no panel state, so another list can be made and filled the same way.
 */
#include "mygame/screens/TopScoresPanel.h"

#include <string>

#include "framework/IScenePattern.h"
#include "framework/KTPanel.h"
#include "framework/KTTable.h"
#include "mygame/shell/TopScores.h"
#include "qe/Label.h"
#include "qe/Sprite.h"

namespace {

constexpr const char* FONT = "fonts/Marker_Felt.ttf";
constexpr float ROW_SIZE = 28.0f;
constexpr float HINT_SIZE = 21.0f;
constexpr float PANEL_WIDTH = 440.0f;
constexpr float PANEL_HEIGHT = 580.0f;
constexpr float ROW_PITCH = 40.0f;
constexpr float TITLE_Y = PANEL_HEIGHT / 2 - 48;
// Ten rows take nine pitches, 9 * 40 = 360, so the last one lies at 176 - 360 = -184, clear of the
// hint at -290 + 34 = -256.
constexpr float FIRST_ROW_Y = 176.0f;
constexpr float HINT_Y = -PANEL_HEIGHT / 2 + 34;
constexpr float SHOW_TIME = 0.3f;
constexpr float HIDE_TIME = 0.2f;

// Place and score end on their right edges, the date starts on its left: figures of any width
// line up.
constexpr float PLACE_RIGHT = -128.0f;
constexpr float SCORE_RIGHT = 24.0f;
constexpr float DATE_LEFT = 52.0f;
// The highlight band spans the panel's body.
constexpr float BAND_HALF = PANEL_WIDTH / 2 - KTPanel::RIM - 6;

const qe::Color3B ROW_COLOUR{240, 240, 255};
const qe::Color3B NEWEST_COLOUR{255, 222, 96};
const qe::Color3B BAND_COLOUR{255, 190, 60};
constexpr uint8_t BAND_OPACITY = 56;
const qe::Color3B HINT_COLOUR{170, 160, 220};

}  // namespace

TopScoresPanel* TopScoresPanel::create(IScenePattern* screen)
{
    auto* panel = new TopScoresPanel();
    panel->build(screen);
    return panel;
}

KTTable* TopScoresPanel::createScoreTable()
{
    const KTTable::Style style{FONT, ROW_SIZE, ROW_PITCH, ROW_COLOUR, NEWEST_COLOUR, BAND_COLOUR, BAND_OPACITY,
                               -BAND_HALF, BAND_HALF};
    return KTTable::create({{PLACE_RIGHT, 1.0f}, {SCORE_RIGHT, 1.0f}, {DATE_LEFT, 0.0f}}, style);
}

void TopScoresPanel::build(IScenePattern* screen)
{
    m_content->addChild(KTPanel::create(PANEL_WIDTH, PANEL_HEIGHT));
    qe::Sprite* title = qe::Sprite::create("top_ten_title.png");
    m_content->addChild(title);
    title->setPosition(0, TITLE_Y);
    qe::Label* hint = qe::Label::createWithTTF("Tap to close", FONT, HINT_SIZE);
    hint->setColor(HINT_COLOUR);
    hint->setPosition(0, HINT_Y);
    m_content->addChild(hint);
    table = createScoreTable();
    // The x stays 0 because the columns and the highlight band are measured from the panel's
    // centre line.
    table->setPosition(0, FIRST_ROW_Y);
    m_content->addChild(table);
    // Registered after everything under it: the touch layer tries it first.
    screen->registerTouch(this, this, 0);
    // Visibility doubles as the open state, so isOpen() is false until open() is called.
    setVisible(false);
}

void TopScoresPanel::fill() { fillScoreTable(table); }

void TopScoresPanel::fillScoreTable(KTTable* table)
{
    // Cleared before the empty check too, so neither old rows nor an old note remain on a refill.
    table->clear();
    TopScores& scores = TopScores::getInstance();
    const std::vector<TopScores::Entry>& entries = scores.entries();
    if (entries.empty()) {
        table->addNote("No scores yet: play a game!");
        return;
    }
    // Compared with places counted from 1; a value that matches no place leaves every row in the
    // plain colour.
    const int newest = scores.newestPlace();
    int place = 1;
    for (const TopScores::Entry& entry : entries) {
        table->addRow({std::to_string(place) + ".", std::to_string(entry.score), entry.date},
                      place == newest);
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
    // The panel still counts as open while it zooms out, so the second test keeps another tap from
    // restarting the hide.
    if (isOpen() && !isHiding()) {
        hide(ZOOM, HIDE_TIME);
    }
}

bool TopScoresPanel::isOpen() const { return isVisible(); }

void TopScoresPanel::onRelease(int, float, float) { close(); }
