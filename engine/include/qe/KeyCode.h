#pragma once

namespace qe {

/// Engine key codes. Only the codes the game reacts to are named; the desktop maps its keys
/// onto them (see the README).
namespace KeyCode {
constexpr int NONE = 0;
/// The Android back key; Escape and Backspace on the desktop.
constexpr int BACK = 6;
/// Speeds the game up by 1.1 (desktop: '+' or '=').
constexpr int SPEED_UP = 133;
/// Back to normal speed (desktop: '0').
constexpr int SPEED_RESET = 134;
}  // namespace KeyCode

}  // namespace qe
