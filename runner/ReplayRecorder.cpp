#include "ReplayRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "qe/Director.h"
#include "qe/GLView.h"

namespace {

bool sameTime(const qe::LocalTime& a, const qe::LocalTime& b) {
    return a.yearDay == b.yearDay && a.hour == b.hour && a.minute == b.minute;
}

}  // namespace

ReplayRecorder::ReplayRecorder(qe::AppHooks& game, qe::FrameFeeder* inner)
    : m_game(game), m_inner(inner) {}

ReplayRecorder::~ReplayRecorder() {
    qe::InputQueue::getInstance().setObserver(nullptr);
}

bool ReplayRecorder::open(const std::string& path, const ReplayFile::Header& header,
                          bool wallClock, bool followClock) {
    if (!m_file.open(path)) {
        return false;
    }
    m_header = header;
    m_wallClock = wallClock;
    m_followClock = followClock;
    m_clock = header.time;
    qe::LocalTime::setFixed(m_clock);
    qe::InputQueue::getInstance().setObserver(this);
    return true;
}

void ReplayRecorder::finish() {
    if (m_frameTimed) {
        writeFrame();
    }
    // A game cut off by the end of the run keeps what it has, as the run's replay does.
    if (m_side.isOpen()) {
        closeSide();
    }
    qe::InputQueue::getInstance().setObserver(nullptr);
    m_file.close();
}

void ReplayRecorder::writeFrame() {
    ReplayFile::writeFrameTime(m_pending, m_frame, m_frameTime);
    if (m_file.isOpen() && !m_file.append(m_pending)) {
        std::fprintf(stderr, "quintavo: cannot write the replay any more; recording stops\n");
    }
    writeSide();
    m_pending.clear();
    m_frameTimed = false;
}

bool ReplayRecorder::startSide(const std::string& path, ReplayFile::Header header) {
    m_side.close();
    if (!m_side.open(path)) {
        return false;
    }
    if (qe::GLView* view = qe::Director::getInstance().getOpenGLView()) {
        const qe::Size size = view->getFrameSize();
        header.width = int(size.width);
        header.height = int(size.height);
    }
    header.time = m_clock;
    std::string text;
    ReplayFile::writeHeader(text, header);
    if (!m_side.append(text)) {
        m_side.close();
        return false;
    }
    m_sidePath = path;
    m_sideStart = m_frame;
    m_sideEnding = false;
    return true;
}

void ReplayRecorder::endSide() {
    m_sideEnding = m_side.isOpen();
}

// The frame's lines again, each numbered from the side file's first frame. Every pending line
// begins with the frame number of the frame being written.
void ReplayRecorder::writeSide() {
    if (!m_side.isOpen()) {
        return;
    }
    std::string lines;
    if (m_frame == m_sideStart) {
        // Only the frame's time: the input before the game began went to the screen before it.
        ReplayFile::writeFrameTime(lines, 0, m_frameTime);
    } else if (m_frameTimed) {
        const std::string live = std::to_string(m_frame);
        const std::string own = std::to_string(m_frame - m_sideStart);
        std::size_t start = 0;
        while (start < m_pending.size()) {
            const std::size_t end = m_pending.find('\n', start);
            lines += own;
            lines.append(m_pending, start + live.size(), end - start - live.size() + 1);
            start = end + 1;
        }
    }
    if (!lines.empty() && !m_side.append(lines)) {
        std::fprintf(stderr, "quintavo: cannot write the ranked game's replay; it stops\n");
        m_side.close();
        return;
    }
    if (m_sideEnding) {
        closeSide();
    }
}

void ReplayRecorder::closeSide() {
    const bool complete = m_sideEnding;
    m_side.close();
    m_sideEnding = false;
    if (m_sideClosed) {
        m_sideClosed(m_sidePath, complete);
    }
}

void ReplayRecorder::beforeFrame(unsigned long frame) {
    if (m_frameTimed) {
        writeFrame();
    }
    // A frame that never ran (the loop stopped before it) leaves nothing behind.
    m_pending.clear();
    m_frame = frame;
    if (m_followClock) {
        // The zone stays the one the header names (a change of summer time moves the clock,
        // not the zone the daily board is dated in, so that the replay dates it the same).
        qe::LocalTime now = qe::LocalTime::wallClock();
        now.utcOffset = m_clock.utcOffset;
        if (!sameTime(now, m_clock)) {
            m_clock = now;
            qe::LocalTime::setFixed(now);
            ReplayFile::writeClock(m_pending, frame, now);
        }
    }
    if (m_inner != nullptr) {
        m_inner->beforeFrame(frame);
    }
}

double ReplayRecorder::frameTime(unsigned long frame, double measured) {
    double dt = m_inner != nullptr ? m_inner->frameTime(frame, measured) : measured;
    if (m_wallClock) {
        dt = std::max(std::round(dt * 1e6), 1.0) / 1e6;
    }
    m_frameTime = dt;
    m_frameTimed = true;
    return dt;
}

void ReplayRecorder::onLaunch() {
    m_game.onLaunch();
    // The size the game laid its design out for, as its start line in the trace says.
    if (qe::GLView* view = qe::Director::getInstance().getOpenGLView()) {
        const qe::Size size = view->getFrameSize();
        m_header.width = int(size.width);
        m_header.height = int(size.height);
    }
    std::string header;
    ReplayFile::writeHeader(header, m_header);
    if (m_file.isOpen() && !m_file.append(header)) {
        std::fprintf(stderr, "quintavo: cannot write the replay; recording stops\n");
    }
}

void ReplayRecorder::onEnterBackground() {
    ReplayFile::writeLife(m_pending, m_frame, ReplayFile::ActionKind::Background);
    m_game.onEnterBackground();
}

void ReplayRecorder::onEnterForeground() {
    ReplayFile::writeLife(m_pending, m_frame, ReplayFile::ActionKind::Foreground);
    m_game.onEnterForeground();
}

void ReplayRecorder::onFocusLost() {
    ReplayFile::writeLife(m_pending, m_frame, ReplayFile::ActionKind::FocusLost);
    m_game.onFocusLost();
}

void ReplayRecorder::onFocusGained() {
    ReplayFile::writeLife(m_pending, m_frame, ReplayFile::ActionKind::FocusGained);
    m_game.onFocusGained();
}

void ReplayRecorder::noteAutoplay(const std::vector<int>& cells) {
    ReplayFile::writeAutoplay(m_pending, m_frame, cells);
}

void ReplayRecorder::onDispatch(const qe::InputQueue::Item& item) {
    ReplayFile::writeInput(m_pending, m_frame, item);
}
