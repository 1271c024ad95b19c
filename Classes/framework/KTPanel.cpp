#include "framework/KTPanel.h"

#include <algorithm>
#include <string>

#include "framework/SpriteUtils.h"
#include "qe/Sprite.h"

KTPanel* KTPanel::create(float width, float height) { return create(width, height, SHEET, SHEET_CELL); }

KTPanel* KTPanel::create(float width, float height, const char* sheet, float cell)
{
    auto* panel = new KTPanel();
    panel->autorelease();
    panel->build(sheet, cell);
    panel->setPanelSize(width, height);
    return panel;
}

void KTPanel::build(const char* sheet, float cell)
{
    m_cell = cell;
    const int side = static_cast<int>(3 * cell);
    // Named after the sheet, so every panel over it shares one set of frames.
    const std::string format = std::string(sheet) + "%d";
    m_frames.reset(SpriteUtils::loadResourceData(sheet, side, side, 3, 3, 9, format.c_str()));
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        qe::Sprite* piece = i < m_frames->size() ? qe::Sprite::createWithSpriteFrame((*m_frames)[i]) : qe::Sprite::create();
        addChild(piece);
        m_pieces[i] = piece;
    }
}

void KTPanel::setPanelSize(float width, float height)
{
    m_width = std::max(width, 0.0f);
    m_height = std::max(height, 0.0f);
    layout();
}

void KTPanel::layout()
{
    // Corners as drawn unless the panel is too small for two of them.
    const float cornerX = std::min(m_cell, m_width / 2);
    const float cornerY = std::min(m_cell, m_height / 2);
    const float spans[3] = {cornerX, m_width - 2 * cornerX, cornerX};
    const float rows[3] = {cornerY, m_height - 2 * cornerY, cornerY};
    // Centres of the columns left to right and of the rows top to bottom, about the node's
    // origin: the panel's centre.
    const float xs[3] = {-m_width / 2 + cornerX / 2, 0.0f, m_width / 2 - cornerX / 2};
    const float ys[3] = {m_height / 2 - cornerY / 2, 0.0f, -m_height / 2 + cornerY / 2};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            qe::Sprite* piece = m_pieces[static_cast<std::size_t>(row * 3 + column)];
            piece->setPosition(xs[column], ys[row]);
            piece->setScale(spans[column] / m_cell, rows[row] / m_cell);
            piece->setVisible(spans[column] > 0.0f && rows[row] > 0.0f);
        }
    }
}
