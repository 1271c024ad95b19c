#pragma once

#include <cstdint>
#include <string>

#include "qe/Color.h"

namespace qe {
class Label;
class Node;
class Sprite;
}  // namespace qe

/// The look the game's own panels share (the top ten, the online boards): a dark panel in a
/// gold rim, its title, its rows and hints in the game's font.
class PanelLook {
public:
    static constexpr const char* FONT = "fonts/Marker_Felt.ttf";
    static constexpr float TITLE_SIZE = 40.0f;
    static constexpr float ROW_SIZE = 28.0f;

    static const qe::Color3B PANEL_COLOUR;
    static const qe::Color3B RIM_COLOUR;
    static const qe::Color3B TITLE_COLOUR;
    static const qe::Color3B ROW_COLOUR;
    static const qe::Color3B HINT_COLOUR;

    /// A plain rectangle of w x h, centred on the parent's origin.
    static qe::Sprite* block(qe::Node* parent, float w, float h, const qe::Color3B& colour,
                             uint8_t opacity);
    /// A line of text at (x, y), anchored at anchorX of its width (0 left, 1 right).
    static qe::Label* text(qe::Node* parent, const std::string& value, float size,
                           const qe::Color3B& colour, float x, float y, float anchorX);
    /// The rim and the panel of w x h.
    static void frame(qe::Node* parent, float w, float h);
};
