#pragma once

#include "qe/Vec2.h"

/// Where the parts of the game screen go for a screen of the design width and a given height
/// (540 x 720 at 4:3 up to 540 x 1260 at 21:9). A few anchors — the top bar, the board, the mana
/// gauge under it, the level emblem between them, the margin kept clear at the top — come from
/// one table of screen heights; every node of the game screen is placed from one anchor.
///
/// Heights between two rows of the table are interpolated, heights outside it take the nearest
/// row. At 540 x 960 the board sits where it always has, so recorded input hits the same cells.
///
/// Whatever the shape, the game itself is the 540 x 960 game: the board, its items and effects
/// live in the coordinates they have on a 540 x 960 screen (the point fever's particles orbit,
/// the floor the others land on, the edges where a ball stops flying), in layers the game
/// screen draws gameShift() higher; touches are moved down as much before the board sees them.
/// So the same seeds, touches (in board cells) and frame times give the same game, to the last
/// bit, on every screen; only the drawing goes where this layout puts it.
class ScreenLayout {
public:
    /// The camera's shake moves the layers by up to this much: backdrops reach past every edge
    /// by at least as far.
    static constexpr float SHAKE_REACH = 8.0f;
    /// The screen the game is played on, whatever screen it is drawn on.
    static constexpr float GAME_WIDTH = 540.0f;
    static constexpr float GAME_HEIGHT = 960.0f;
    /// On that screen: the board's centre and the point fever's particles orbit.
    static constexpr float GAME_BOARD_Y = 410.0f;
    static constexpr float GAME_HOLE_Y = 800.0f;

    /// The shortest design the screens are laid out for: 4:3 upright.
    static constexpr float SHORTEST_HEIGHT = 720.0f;

    static ScreenLayout forScreen(float width, float height);
    /// The design height for a screen of that many pixels: 540 · height / width, the whole
    /// screen at one scale. A screen wider than 4:3 upright (a landscape window or tab) would
    /// leave a strip of a few rows under the top bar; it gets the 540 x 960 design instead,
    /// shown whole between bars at the sides.
    static float designHeightFor(float pixelWidth, float pixelHeight);

    float width() const { return screenWidth; }
    float height() const { return screenHeight; }
    /// Units kept free at the top for a phone's status bar or notch.
    float safeTop() const { return topMargin; }
    /// Units kept free at the bottom for a phone's gesture bar.
    float safeBottom() const { return bottomMargin; }
    /// The line the top bar hangs from.
    float hudTop() const { return screenHeight - topMargin; }
    /// The top bar's rows: captions and clock bar, then the numbers; the divider under them.
    float captionY() const { return hudTop() - 36.0f; }
    float numberY() const { return hudTop() - 68.0f; }
    float dividerY() const { return hudTop() - 94.0f; }

    float boardX() const { return screenWidth / 2; }
    float boardY() const { return boardCentre; }
    /// The mana gauge's centre, under the board.
    float gaugeY() const { return boardCentre - gaugeDrop; }
    /// The level emblem (where fever's particles are seen to orbit), and its scale.
    float emblemY() const { return screenHeight - emblemBelowTop; }
    float emblemScale() const { return emblemSize; }

    /// How far above its place on a 540 x 960 screen the board is drawn: a point of the game's
    /// 540 x 960 frame is drawn this much higher (lower when negative).
    float gameShift() const { return boardCentre - GAME_BOARD_Y; }
    /// A point of the game's 540 x 960 frame on this screen, and back.
    qe::Vec2 toScreen(const qe::Vec2& game) const { return qe::Vec2(game.x, game.y + gameShift()); }
    qe::Vec2 toGame(const qe::Vec2& screen) const { return qe::Vec2(screen.x, screen.y - gameShift()); }

private:
    float screenWidth = 540.0f;
    float screenHeight = 960.0f;
    float topMargin = 0.0f;
    float bottomMargin = 0.0f;
    float boardCentre = 410.0f;
    float gaugeDrop = 340.0f;
    float emblemBelowTop = 160.0f;
    float emblemSize = 1.0f;
};
