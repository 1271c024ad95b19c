#include "qe/AudioPlayer.h"

#include <set>

#include "qe/FileUtils.h"
#include "qe/Log.h"
#include "qe/Trace.h"

// The audio player's parts that are the same on every platform: what a run without an audio
// device starts, and the log of sounds that cannot be played.

namespace qe {
namespace {

// Names already reported as missing or broken, so each is logged once per run.
std::set<std::string>& reportedFiles() {
    static std::set<std::string> files;
    return files;
}

}  // namespace

unsigned AudioPlayer::startWithoutDevice(const std::string& file) {
    auto known = m_effectExists.find(file);
    if (known == m_effectExists.end()) {
        known = m_effectExists.emplace(file, !FileUtils::getInstance().fullPathForFilename(file).empty()).first;
    }
    if (!known->second) {
        reportOnce(file, "cannot find the sound");
        return 0;
    }
    if (Trace::getInstance().isOpen()) {
        Trace::getInstance().emit("sound", {{"file", Trace::str(file)}});
    }
    return m_nextId++;
}

void AudioPlayer::reportOnce(const std::string& file, const char* what) {
    if (reportedFiles().insert(file).second) {
        log("audio: %s %s; it plays as silence", what, file.c_str());
    }
}

void AudioPlayer::forgetReports() { reportedFiles().clear(); }

}  // namespace qe
