#pragma once

#include <array>
#include <memory>

#include "framework/SpriteFrameList.h"
#include "qe/Node.h"

namespace qe {
class Sprite;
}

/// The game's rounded panel at any size, centred on the node: a sheet of 3 x 3 equal cells
/// whose corners are drawn as they are, whose edges stretch along their length and whose
/// middle stretches both ways. A panel smaller than two corners shrinks its corners with it.
class KTPanel : public qe::Node {
public:
    /// The game's own sheet: a light rim around an opaque dark body.
    static constexpr const char* SHEET = "panel.png";
    static constexpr float SHEET_CELL = 32.0f;
    /// How far the game's sheet's body lies inside its outer edge.
    static constexpr float RIM = 12.0f;

    /// Autoreleased; width and height in design units.
    static KTPanel* create(float width, float height);
    /// The same over another sheet of 3 x 3 cells of cell x cell pixels.
    static KTPanel* create(float width, float height, const char* sheet, float cell);

    void setPanelSize(float width, float height);
    float getPanelWidth() const { return m_width; }
    float getPanelHeight() const { return m_height; }
    /// The piece of a cell (row by row from the top-left: 0 the top-left corner, 4 the middle).
    qe::Sprite* getPiece(int cell) const { return m_pieces[static_cast<std::size_t>(cell)]; }

private:
    KTPanel() = default;
    void build(const char* sheet, float cell);
    void layout();

    std::unique_ptr<SpriteFrameList> m_frames;
    std::array<qe::Sprite*, 9> m_pieces{};
    float m_cell = SHEET_CELL;
    float m_width = 0.0f;
    float m_height = 0.0f;
};
