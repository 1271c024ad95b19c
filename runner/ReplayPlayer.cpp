/*
 * Feeds a recorded run back into the game through two per-frame calls: one cursor walks the
 * actions in file order and hands each to a switch on its kind, while frame times are looked up
 * separately by frame number.
 */
#include "ReplayPlayer.h"

#include "qe/LocalTime.h"
#include "qe/Trace.h"

ReplayPlayer::ReplayPlayer(const ReplayFile& replay, qe::AppHooks& game)
    : m_replay(replay), m_game(game) {}

void ReplayPlayer::beforeFrame(unsigned long frame) {
    // The cursor only moves forward, so frames must come in ascending order; `<=` also plays
    // actions of a frame that was passed over, which would otherwise block all later ones.
    while (m_next < m_replay.getActionCount() && m_replay.getActionFrame(m_next) <= frame) {
        play(m_replay.getAction(m_next++));
    }
}

double ReplayPlayer::frameTime(unsigned long frame, double measured) {
    const std::vector<double>& times = m_replay.getFrameTimes();
    // With three recorded times, frames 0 to 2 use them and frame 3 gets `measured`.
    return frame < times.size() ? times[frame] : measured;
}

void ReplayPlayer::play(const ReplayFile::Action& action) {
    using Kind = ReplayFile::ActionKind;
    switch (action.kind) {
        case Kind::Input:
            InputScript::push(action.input);
            break;
        case Kind::Clock: {
            // The zone stays the recording's, as the recorder kept it.
            qe::LocalTime time = action.time;
            // A recorded `time` line has no UTC offset, so it is filled in before setFixed
            // replaces the whole value.
            time.utcOffset = qe::LocalTime::now().utcOffset;
            qe::LocalTime::setFixed(time);
            break;
        }
        case Kind::Autoplay:
            qe::Trace::getInstance().emit("autoplay",
                                          {{"cells", qe::Trace::array(action.cells)}});
            break;
        case Kind::FocusLost:
        case Kind::FocusGained:
            // While focused, FocusGained compares true with true and does nothing; FocusLost
            // compares true with false, flips the flag and calls the hook.
            if (m_focused != (action.kind == Kind::FocusGained)) {
                m_focused = !m_focused;
                if (m_focused) {
                    m_game.onFocusGained();
                } else {
                    m_game.onFocusLost();
                }
            }
            break;
        case Kind::Background:
        case Kind::Foreground:
            if (m_background != (action.kind == Kind::Background)) {
                m_background = !m_background;
                if (m_background) {
                    m_game.onEnterBackground();
                } else {
                    m_game.onEnterForeground();
                }
            }
            break;
    }
}
