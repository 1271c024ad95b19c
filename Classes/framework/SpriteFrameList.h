#pragma once

#include <vector>

namespace qe {
class SpriteFrame;
}

/// An ordered list of sprite frames cut from one sheet. The frames belong to the engine's frame
/// cache; the list itself belongs to whoever made it.
using SpriteFrameList = std::vector<qe::SpriteFrame*>;
