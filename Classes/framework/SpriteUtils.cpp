/*
 * Turns regions of a sheet into named frames and makes simple coloured nodes. loadResourceData
 * generates the names, has loadImageToCache cut whichever of them the shared frame cache lacks,
 * then reads them all back from the cache in order. Since the cache is keyed by name alone, the
 * names decide whether two calls share frames.
 */
#include "framework/SpriteUtils.h"

#include <cstdio>

#include "qe/Color.h"
#include "qe/Rect.h"
#include "qe/Sprite.h"
#include "qe/SpriteFrame.h"
#include "qe/SpriteFrameCache.h"
#include "qe/TextureCache.h"

qe::Rect SpriteUtils::cellRect(float x, float y, float w, float h, int columns, int rows, int k) {
    const float cellW = w / static_cast<float>(columns);
    const float cellH = h / static_cast<float>(rows);
    // With 3 columns, cell 7 is row 2, column 1; in a 96 x 96 region at (0, 0) its corner is (32,
    // 64).
    const int row = k / columns;
    const int column = k % columns;
    return qe::Rect(x + static_cast<float>(column) * cellW, y + static_cast<float>(row) * cellH, cellW, cellH);
}

void SpriteUtils::loadImageToCache(const char* fileName, float x, float y, float w, float h, int columns,
                                   int rows, std::vector<std::string>* names) {
    auto& frames = qe::SpriteFrameCache::getInstance();
    qe::Texture2D* texture = nullptr;
    bool textureLoaded = false;
    const int cells = columns * rows;
    // Stops at the shorter of grid and names, so surplus names get no frame here and surplus cells
    // stay uncut.
    for (int k = 0; k < cells && static_cast<std::size_t>(k) < names->size(); ++k) {
        const std::string& name = (*names)[static_cast<std::size_t>(k)];
        if (frames.hasSpriteFrame(name)) {
            continue;
        }
        // Only a sheet with something left to cut costs a look into the texture cache.
        if (!textureLoaded) {
            texture = qe::TextureCache::getInstance().addImage(fileName);
            // A flag rather than a null test on the texture, so a load that yields null is not
            // tried again for every cell.
            textureLoaded = true;
        }
        qe::SpriteFrame* frame = qe::SpriteFrame::createWithTexture(texture, cellRect(x, y, w, h, columns, rows, k));
        if (frame) {
            frames.addSpriteFrame(frame, name);
        }
    }
}

SpriteFrameList* SpriteUtils::loadResourceData(const char* fileName, int x, int y, int w, int h, int columns,
                                               int rows, int count, const char* format) {
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(count));
    char buffer[256];
    for (int k = 0; k < count; ++k) {
        // The format "panel.png%d" gives panel.png0, panel.png1 and so on. Names are cut at 255
        // characters, so a longer format could lose its number and make all cells share one name.
        std::snprintf(buffer, sizeof buffer, format, k);
        names.emplace_back(buffer);
    }
    loadImageToCache(fileName, static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                     static_cast<float>(h), columns, rows, &names);

    auto* list = new SpriteFrameList();
    list->reserve(names.size());
    auto& frames = qe::SpriteFrameCache::getInstance();
    for (const std::string& name : names) {
        // Looks up every name, freshly cut or cached before, so entry k of the list belongs to
        // name k.
        list->push_back(frames.getSpriteFrameByName(name));
    }
    return list;
}

SpriteFrameList* SpriteUtils::loadResourceData(const char* fileName, int w, int h, int columns, int rows,
                                               int count, const char* format) {
    return loadResourceData(fileName, 0, 0, w, h, columns, rows, count, format);
}

qe::Sprite* SpriteUtils::createBlock(float w, float h, const qe::Color3B& colour, uint8_t opacity)
{
    qe::Sprite* block = qe::Sprite::create("none.png");
    const qe::Size size = block->getContentSize();
    // Guards the division: a picture without a size keeps its scale. Otherwise a picture 8 wide
    // asked to be 200 wide is scaled by 25.
    if (size.width > 0.0f && size.height > 0.0f) {
        block->setScale(w / size.width, h / size.height);
    }
    block->setColor(colour);
    block->setOpacity(opacity);
    return block;
}

qe::Label* SpriteUtils::addLabel(qe::Node* parent, const std::string& text, const char* font, float size,
                                 const qe::Color3B& colour, float x, float y, qe::TextHAlignment align)
{
    qe::Label* label = qe::Label::createWithTTF(text, font, size, align);
    label->setColor(colour);
    label->setPosition(x, y);
    parent->addChild(label);
    return label;
}
