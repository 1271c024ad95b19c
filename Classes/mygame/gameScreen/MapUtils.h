#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qe/Color.h"

/// Board helpers: the board's own random source (separate from LogUtils'), board generation,
/// the move check, touch-to-cell and the particle frame and colour of each item type.
///
/// Cells are numbered id = row * 7 + column, row 0 at the bottom, column 0 at the left; cell
/// centres are CELL_PITCH units apart around the board centre (the centre of cell 24). Type
/// arrays are in id order with row length w.
class MapUtils {
public:
    static constexpr float CELL_PITCH = 69.0f;
    /// getTrueId: outside the board.
    static constexpr int ID_OFF_BOARD = -1;
    /// getTrueId: on the board but outside every cell's circle (near a corner).
    static constexpr int ID_BETWEEN_CELLS = -2;

    /// Sets the board random state (every game start).
    static void setStart(int32_t seed);
    /// One step of the generator: x * 48271 mod (2^31 - 1). Pure.
    static int32_t genRandomNumber(int32_t x);
    /// Advances the board random state and returns it.
    static int32_t rand();
    /// A random type in 0 .. n-1 other than 3 (refills use it with n = 7).
    static int genType(int n);

    /// A new w x h board of types in id order that has at least one move; boards without a
    /// move are drawn again from where the random state is (so w, h and n must allow a chain
    /// of three, or this never returns).
    static std::vector<int> generateMatix(int w, int h, int n);
    /// True when no chain of three equal types (8-neighbours, each after the one before) exists.
    static bool checkNoMove(const int* types, int w, int h);
    static bool checkNoMove(const std::vector<int>& types, int w, int h) {
        return checkNoMove(types.data(), w, h);
    }
    /// The search behind checkNoMove: 3 once a chain of three through id (marked in visited)
    /// is found, otherwise the depth it was called with. visited holds w * h flags and comes
    /// back as it went in.
    static int spreadAtId(const int* types, int id, int w, int h, int depth, bool* visited);

    /// The cell under a touch at (x, y) on a board centred at (cx, cy); ID_OFF_BOARD or
    /// ID_BETWEEN_CELLS when there is none.
    static int getTrueId(float x, float y, float cx, float cy);
    /// The cell whose whole square holds (x, y), corners included, or ID_OFF_BOARD: the first
    /// touch of a chain takes any press inside a cell, while moves keep getTrueId's circles.
    static int getSquareId(float x, float y, float cx, float cy);

    /// The particle frame used by the effects of a type.
    static std::string getNameSpriteByItemType(int type);
    static qe::Color3B getColorByItemType(int type);
};
