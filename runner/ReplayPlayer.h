#pragma once

#include <cstddef>

#include "ReplayFile.h"
#include "qe/Application.h"

/// Plays a replay back: at the start of each recorded frame it sets the local time the game
/// reads, writes the bot's trace lines, calls the game's hooks for focus and minimising, and
/// queues the input, all in the recorded order; the frame then runs with its recorded time.
/// No bot runs: its touches are in the file like a player's. Focus and minimising reach the
/// game only as changes, as the window's host passes them on: a second loss of the focus
/// without a gain between, or a restore of a window that is not minimised, is skipped.
class ReplayPlayer : public qe::FrameFeeder {
public:
    ReplayPlayer(const ReplayFile& replay, qe::AppHooks& game);

    void beforeFrame(unsigned long frame) override;
    /// The recorded time; past the last recorded frame, the one measured.
    double frameTime(unsigned long frame, double measured) override;

private:
    void play(const ReplayFile::Action& action);

    const ReplayFile& m_replay;
    qe::AppHooks& m_game;
    std::size_t m_next = 0;
    // As the host starts: focused, not minimised.
    bool m_focused = true;
    bool m_background = false;
};
