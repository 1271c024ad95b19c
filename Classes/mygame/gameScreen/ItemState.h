#pragma once

#include <cstdint>

/// The life-cycle state of a board item. Values 5 and 9 are reserved and never entered.
enum ItemState : int32_t {
    /// At rest in its cell.
    STATE_NORMAL = 0,
    /// Part of the chain under the finger; drawn larger.
    STATE_SELECTED = 1,
    /// Falling towards its rest position.
    STATE_FALLING = 2,
    /// Just landed; normal again after 2.5 s (looks normal, only a timer).
    STATE_LANDING = 3,
    /// Eaten: shrinking and spinning, then refilled as the new top item of its column.
    STATE_BOOM = 4,
    /// Turning into a super item in place.
    STATE_EVOL = 6,
    /// Falling while turning into a super item.
    STATE_EVOL_FALLING = 7,
    /// Landed while the evolution goes on.
    STATE_EVOL_LANDING = 8,
};
