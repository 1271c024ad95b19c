/*
 * Stamps the steady clock once a frame and keeps the gaps between stamps until write() turns them
 * into text. It can wrap another feeder, whose calls it passes on.
 */
#include "FrameTimer.h"

#include <cstdio>

#include "qe/FileUtils.h"

void FrameTimer::beforeFrame(unsigned long frame)
{
    if (m_before != nullptr) {
        m_before->beforeFrame(frame);
    }
    const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    // The first call has no earlier stamp, so N frames give N - 1 intervals.
    if (m_started) {
        m_intervals.push_back(std::chrono::duration<double, std::milli>(now - m_last).count());
    }
    m_started = true;
    m_last = now;
}

double FrameTimer::frameTime(unsigned long frame, double measured)
{
    return m_before != nullptr ? m_before->frameTime(frame, measured) : measured;
}

bool FrameTimer::write(const std::string& path) const
{
    std::string text;
    char line[32];
    for (double ms : m_intervals) {
        std::snprintf(line, sizeof line, "%.3f\n", ms);
        text += line;
    }
    return qe::FileUtils::getInstance().writeFileAtomically(path, text, false);
}
