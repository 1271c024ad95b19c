#pragma once

#include <string>

namespace qe {

/// The desktop window's size and fullscreen state, remembered from one run to the next.
///
/// It belongs to the desktop host, not to the game: it is kept in its own small file,
/// window.txt, beside the game's settings in the data directory, and never goes through the
/// game's settings store (whose writes are traced and whose keys are the game's). The file is
/// replaced atomically; a missing or unreadable one means "nothing remembered".
struct WindowMemory {
    static constexpr const char* FILE_NAME = "window.txt";

    /// The window's size in screen points when it is not fullscreen.
    int width = 0;
    int height = 0;
    bool fullscreen = false;

    /// Reads the file in dataDir; false (out unchanged) when there is none or it is not
    /// a whole file of this format with a size of at least 1 × 1.
    static bool load(const std::string& dataDir, WindowMemory& out);
    /// Writes the file in dataDir (atomic replace). False when it cannot be written.
    bool save(const std::string& dataDir) const;

    std::string serialize() const;
    static bool parse(const std::string& text, WindowMemory& out);
};

}  // namespace qe
