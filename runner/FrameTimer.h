#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "qe/Application.h"

/// For --frame-times: notes the wall-clock time at the start of every frame (after another
/// feeder, the bot or the script, ran) and writes the intervals between frame starts, in
/// milliseconds, one a line. An interval is the whole frame: input, update, drawing, the
/// driver and the wait for the frame interval.
class FrameTimer : public qe::FrameFeeder {
public:
    explicit FrameTimer(qe::FrameFeeder* before) : m_before(before) {}

    void beforeFrame(unsigned long frame) override;
    double frameTime(unsigned long frame, double measured) override;
    /// Writes the intervals to path; false when it cannot be written.
    bool write(const std::string& path) const;
    const std::vector<double>& getIntervals() const { return m_intervals; }

private:
    qe::FrameFeeder* m_before;
    bool m_started = false;
    std::chrono::steady_clock::time_point m_last;
    std::vector<double> m_intervals;
};
