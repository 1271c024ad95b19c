#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ReplayFile.h"
#include "qe/AppendFile.h"
#include "qe/Application.h"
#include "qe/InputQueue.h"
#include "qe/LocalTime.h"

/// Writes a replay file (ReplayFile) of the run as it goes. It stands between the host and the
/// game: the host calls its hooks (passed on to the game's) and its frame feeder (it runs the
/// feeder that plays, the bot or an input script, inside), and the input queue tells it each
/// item it dispatches. Each frame's lines are appended in one write when the next frame starts
/// (or at finish()), so a killed run leaves every finished frame in the file.
///
/// Wall-clock frame times are rounded to whole microseconds (at least one), and the frame runs
/// with the rounded time, so the file holds the exact time the game got in a few characters.
/// When the clock is followed (no fixed --time), the local time is read at the start of each
/// frame and held for the frame, and each change is written down.
class ReplayRecorder : public qe::FrameFeeder,
                       public qe::AppHooks,
                       public qe::InputQueue::Observer {
public:
    ReplayRecorder(qe::AppHooks& game, qe::FrameFeeder* inner);
    ~ReplayRecorder() override;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    /// Starts the file: header holds everything but the size, written once the game launched.
    /// wallClock: the frame times are the wall clock's (else a fixed --dt, kept as it is).
    /// followClock: the local time is the real one, held per frame (else it stays fixed).
    bool open(const std::string& path, const ReplayFile::Header& header, bool wallClock,
              bool followClock);
    /// Writes the last frame when it ran, and closes the file.
    void finish();
    /// Stops writing the run's file (it ends with the last frame written) but goes on with a
    /// second file being written (startSide).
    void stopRunFile() { m_file.close(); }
    /// The bot started dragging a chain (its trace line is written again on replay).
    void noteAutoplay(const std::vector<int>& cells);

    /// Also writes the frames from the one running now on to a second file, with its own
    /// header, numbered from 0: one game's replay inside the run's. This frame's input is left
    /// out of it (it reached the screen before the game); its time and everything after are in.
    /// The size and local time are the run's now. False when the file cannot be opened.
    bool startSide(const std::string& path, ReplayFile::Header header);
    /// The second file ends with the frame running now, closed once that frame is written.
    void endSide();
    bool isSideOpen() const { return m_side.isOpen(); }
    /// Told the path of each second file once it is closed, and whether it got to its
    /// endSide() (else the run ended first) (nullptr: nobody).
    void setSideClosed(std::function<void(const std::string& path, bool complete)> closed) {
        m_sideClosed = std::move(closed);
    }

    void beforeFrame(unsigned long frame) override;
    double frameTime(unsigned long frame, double measured) override;

    void onLaunch() override;
    void onEnterBackground() override;
    void onEnterForeground() override;
    void onFocusLost() override;
    void onFocusGained() override;

    void onDispatch(const qe::InputQueue::Item& item) override;

private:
    void writeFrame();
    void writeSide();
    void closeSide();

    qe::AppHooks& m_game;
    qe::FrameFeeder* m_inner;
    qe::AppendFile m_file;
    ReplayFile::Header m_header;
    bool m_wallClock = false;
    bool m_followClock = false;
    qe::LocalTime m_clock;
    unsigned long m_frame = 0;
    bool m_frameTimed = false;
    double m_frameTime = 0.0;
    std::string m_pending;
    qe::AppendFile m_side;
    std::string m_sidePath;
    unsigned long m_sideStart = 0;
    bool m_sideEnding = false;
    std::function<void(const std::string&, bool)> m_sideClosed;
};
