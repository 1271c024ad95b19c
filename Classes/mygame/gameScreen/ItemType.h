#pragma once

#include <cstdint>

/// The kind of a board item. The board only ever holds 0, 1, 2, 4, 5 and 6: the generator skips
/// TYPE_ELECT and never reaches TYPE_DIAMOND.
enum ItemType : int32_t {
    TYPE_MAGIC = 0,
    TYPE_WATER = 1,
    TYPE_THUNDER = 2,
    TYPE_ELECT = 3,
    TYPE_STAR = 4,
    TYPE_FIRE = 5,
    TYPE_WIND = 6,
    TYPE_DIAMOND = 7,
};
