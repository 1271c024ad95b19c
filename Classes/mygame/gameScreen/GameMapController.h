#pragma once

/// The board controller. For now it only offers the sound preloading that the main menu asks
/// for while it sits idle, which needs no board to exist.
class GameMapController {
public:
    /// Preloads the board's six sound effects through the audio manager, so that the first
    /// super item of a game does not stall on a file read.
    static void preloadSound();
};
