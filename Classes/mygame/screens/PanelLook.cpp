/*
 * Builds simple panel parts from tinted rectangles and text labels, adding each to the parent it
 * is given. Later parts are added over earlier ones, which is how frame gets its rim.
 */
#include "mygame/screens/PanelLook.h"

#include "qe/Label.h"
#include "qe/Sprite.h"

const qe::Color3B PanelLook::PANEL_COLOUR{24, 14, 64};
const qe::Color3B PanelLook::RIM_COLOUR{255, 210, 58};
const qe::Color3B PanelLook::TITLE_COLOUR{255, 222, 96};
const qe::Color3B PanelLook::ROW_COLOUR{240, 240, 255};
const qe::Color3B PanelLook::HINT_COLOUR{170, 160, 220};

qe::Sprite* PanelLook::block(qe::Node* parent, float w, float h, const qe::Color3B& colour,
                             uint8_t opacity) {
    qe::Sprite* sprite = qe::Sprite::create("none.png");
    const qe::Size size = sprite->getContentSize();
    // Scaled from the picture's own size; an empty picture keeps its scale, avoiding a division by
    // zero.
    if (size.width > 0.0f && size.height > 0.0f) {
        sprite->setScale(w / size.width, h / size.height);
    }
    sprite->setColor(colour);
    sprite->setOpacity(opacity);
    parent->addChild(sprite);
    return sprite;
}

qe::Label* PanelLook::text(qe::Node* parent, const std::string& value, float size,
                           const qe::Color3B& colour, float x, float y, float anchorX) {
    qe::Label* label = qe::Label::createWithTTF(value, FONT, size);
    label->setColor(colour);
    // An anchorX of 0 starts the text at x, 0.5 centres it there.
    label->setAnchorPoint(qe::Vec2(anchorX, 0.5f));
    label->setPosition(x, y);
    parent->addChild(label);
    return label;
}

void PanelLook::frame(qe::Node* parent, float w, float h) {
    // Shows 4 units on each side of the panel added over it.
    block(parent, w + 8, h + 8, RIM_COLOUR, 255);
    block(parent, w, h, PANEL_COLOUR, 255);
}
