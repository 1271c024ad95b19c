#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/SpriteFrameList.h"

#include "qe/Label.h"

namespace qe {
struct Color3B;
class Node;
struct Rect;
class Sprite;
}

/// Cuts sheets into named frames in the engine's frame cache.
///
/// The grid of a sheet region: cells of (w / columns) × (h / rows) pixels, numbered row by row
/// from the top-left cell (row 0 is the top of the image). Frame names are global; a name that
/// is already cached is never cut again, so sheets that share a name format share frames.
class SpriteUtils {
public:
    /// Rectangle of cell k of the region (pixels, y down from the top-left).
    static qe::Rect cellRect(float x, float y, float w, float h, int columns, int rows, int k);

    /// Cuts the region into cells and caches cell k under names[k], for each k below the number
    /// of names, unless that name is cached already.
    static void loadImageToCache(const char* fileName, float x, float y, float w, float h, int columns,
                                 int rows, std::vector<std::string>* names);

    /// Names the first count cells format(0) ... format(count - 1) (one integer argument), caches
    /// them as above and returns them in order as a new list that the caller owns.
    static SpriteFrameList* loadResourceData(const char* fileName, int x, int y, int w, int h, int columns,
                                             int rows, int count, const char* format);
    /// The same for the whole sheet, from (0, 0).
    static SpriteFrameList* loadResourceData(const char* fileName, int w, int h, int columns, int rows,
                                             int count, const char* format);

    /// A plain rectangle of w × h design units in one colour, centred on its position: the
    /// white picture "none.png" tinted and stretched (autoreleased, not yet added).
    static qe::Sprite* createBlock(float w, float h, const qe::Color3B& colour, uint8_t opacity);

    /// A line of text in one colour added to parent at (x, y), which its alignment takes as
    /// its centre.
    static qe::Label* addLabel(qe::Node* parent, const std::string& text, const char* font, float size,
                               const qe::Color3B& colour, float x, float y,
                               qe::TextHAlignment align = qe::TextHAlignment::Left);
};
