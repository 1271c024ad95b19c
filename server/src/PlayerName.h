#pragma once

#include <string>

/// A player's name as boards show it: 1 to 20 characters of letters (any script), digits, spaces,
/// '-', '_' and '.', with the spaces around it trimmed. Nothing else is stored: no control or
/// format characters (bidi overrides), no markup, no quotes.
class PlayerName {
public:
    static constexpr std::size_t MAX_CHARACTERS = 20;

    /// The trimmed name, or false with reason.
    static bool check(const std::string& raw, std::string& name, std::string& reason);
};
