/*
 * Keeps a rolling set of replay files and copies the current one to the browser's storage as the
 * game runs. start() shifts the earlier files and opens a new one; after that each frame passes
 * through to the recorder, whether or not this class is still recording.
 */
#include "PageRecording.h"

#include <sys/stat.h>

#include <cstdio>

#include "qe/FileUtils.h"

extern "C" void qe_storage_save(const char* path);

PageRecording::PageRecording(qe::AppHooks& game, qe::FrameFeeder* inner)
    : m_recorder(game, inner) {}

std::string PageRecording::path(int n) {
    return qe::FileUtils::getInstance().getWritablePath() + "replay-" + std::to_string(n) + ".txt";
}

bool PageRecording::start(const ReplayFile::Header& header, bool wallClock, bool followClock) {
    const qe::FileUtils& files = qe::FileUtils::getInstance();
    // Renaming and removing store the change (or the removal) at once.
    if (files.isFileExist(path(0))) {
        files.removeFile(path(KEPT));
        // Goes from the oldest down, 2 to 3, then 1 to 2, then 0 to 1, so each target name is
        // already free. The other direction would overwrite a replay before it had been moved.
        for (int n = KEPT - 1; n >= 0; --n) {
            if (files.isFileExist(path(n))) {
                files.renameFile(path(n), path(n + 1));
            }
        }
    }
    m_recording = m_recorder.open(path(0), header, wallClock, followClock);
    if (!m_recording) {
        std::fprintf(stderr, "quintavo: warning: cannot record a replay of this run\n");
    }
    return m_recording;
}

void PageRecording::beforeFrame(unsigned long frame) {
    m_recorder.beforeFrame(frame);  // writes the frame before
    if (!m_recording || frame % STORE_FRAMES != 0) {
        return;
    }
    const std::string current = path(0);
    struct stat info {};
    if (::stat(current.c_str(), &info) == 0 && info.st_size >= LIMIT) {
        // The save below still runs this once, storing the final state of the file; later frames
        // return early. Since the size is checked only every 120 frames, the file can end somewhat
        // above LIMIT.
        m_recording = false;
        // The ranked game being played, if any, keeps its own replay to its end.
        m_recorder.stopRunFile();
        std::fprintf(stderr, "quintavo: warning: the replay of this run is kept up to frame %lu only\n",
                     frame);
    }
    qe_storage_save(current.c_str());
}

double PageRecording::frameTime(unsigned long frame, double measured) {
    return m_recorder.frameTime(frame, measured);
}
