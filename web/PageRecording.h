#pragma once

#include <string>

#include "ReplayFile.h"
#include "ReplayRecorder.h"
#include "qe/Application.h"

/// The page's replays of its last runs, in the data folder the browser's storage keeps:
/// replay-0.txt is the run going on, replay-1.txt the last run before it, replay-2.txt and
/// replay-3.txt the two before that (all plain text: the page has no zlib). A page never ends
/// its run, so each load turns the last load's recording into replay-1.txt first.
///
/// It stands in front of the recorder as the loop's frame feeder: every STORE_FRAMES frames the
/// recording so far goes to the browser's storage (a killed tab loses only the last ones), and
/// a recording that reaches LIMIT bytes stops there, with one warning, so four of them stay well
/// inside the few megabytes a page may keep.
class PageRecording : public qe::FrameFeeder {
public:
    static constexpr int KEPT = 3;
    static constexpr unsigned long STORE_FRAMES = 120;
    static constexpr long LIMIT = 768 * 1024;

    PageRecording(qe::AppHooks& game, qe::FrameFeeder* inner);

    static std::string path(int n);
    /// Rotates the kept replays and starts recording this run; false (with a warning) when
    /// the recording cannot be started, and the game runs unrecorded.
    bool start(const ReplayFile::Header& header, bool wallClock, bool followClock);
    ReplayRecorder& recorder() { return m_recorder; }

    void beforeFrame(unsigned long frame) override;
    double frameTime(unsigned long frame, double measured) override;

private:
    ReplayRecorder m_recorder;
    bool m_recording = false;
};
