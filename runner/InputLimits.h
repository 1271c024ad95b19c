#pragma once

#include <cstddef>

/// What an input script or a replay file may hold: files come from anyone (a player's kept
/// replay, a link, the score server's submissions), so each is bounded before it is read
/// whole. Every limit is far above what a real run records, and each is answered with
/// "FILE:LINE: reason" and exit status 2.
struct InputLimits {
    /// A file's text (a replay's after decompressing): a frame with two fingers dragging takes
    /// about 80 bytes, a frame without input about 20, so 32 MiB holds 400,000 frames of two
    /// fingers dragging all the time (almost two hours at 60 frames a second) and all
    /// MAX_FRAMES frames of a run played as people play. What a file expands to costs at most
    /// about seven times its text (CompactEvents), so reading one costs at most about 250 MB.
    static constexpr std::size_t MAX_TEXT_BYTES = std::size_t(32) << 20;
    /// One line: a batch of ten fingers takes about 250 bytes, the settings and top-ten files
    /// of a replay's header well under 4 KiB.
    static constexpr std::size_t MAX_LINE_BYTES = std::size_t(64) << 10;
    /// Frame numbers and a replay's frames: 1,440,000 frames, 400 minutes at 60 frames a second
    /// (a window kept open a whole afternoon).
    static constexpr unsigned long MAX_FRAMES = 1440000;
    /// The touches of all batches of one frame together (ten fingers give ten a batch).
    static constexpr std::size_t MAX_TOUCHES_PER_FRAME = 1024;
};
