#pragma once

namespace qe {

/// Engine key codes. Only the codes the game reacts to are named; the desktop maps its keys
/// onto them (see the README).
namespace KeyCode {
constexpr int NONE = 0;
/// The Android back key; Escape and Backspace on the desktop (while text input is on,
/// Escape only).
constexpr int BACK = 6;
/// Speeds the game up by 1.1 (desktop: '+' or '=', unless text input is on).
constexpr int SPEED_UP = 133;
/// Back to normal speed (desktop: '0', unless text input is on).
constexpr int SPEED_RESET = 134;
/// While text input is on (TextInput): Enter, or the keypad's Enter, confirms what was typed.
constexpr int ENTER = 66;
/// While text input is on: Backspace takes back the last character typed.
constexpr int ERASE = 67;
}  // namespace KeyCode

}  // namespace qe
