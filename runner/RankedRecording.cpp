/*
 * Gives each ranked game a side recording of its own and, once that is complete, a score file next
 * to it. onRankedStart() picks a free name and starts the side, onRankedEnd() notes the score and
 * ends it, and the recorder reports back through closed(). m_pending carries the board and score
 * between these calls; its empty path means that no game is being recorded.
 */
#include "RankedRecording.h"

#include <cstdio>

#include "DataFolder.h"
#include "mygame/shell/RankedGame.h"
#include "qe/FileUtils.h"
#include "qe/Settings.h"

namespace {

// Files of ranked games are numbered from 1; a number stays taken while its file waits.
constexpr int MAX_NUMBER = 100000;

}  // namespace

RankedRecording::RankedRecording(ReplayRecorder& recorder, std::string prefix, std::string dataDir)
    : m_recorder(recorder), m_prefix(std::move(prefix)), m_dataDir(std::move(dataDir)) {
    // The callback holds this, so the object must outlive any closing of a side by the recorder.
    m_recorder.setSideClosed(
        [this](const std::string& path, bool complete) { closed(path, complete); });
}

std::string RankedRecording::scorePath(const std::string& replayPath) {
    // For example run-3.txt gives run-3.score; a path without .txt just gets the ending added.
    const std::size_t dot = replayPath.rfind(".txt");
    return (dot == std::string::npos ? replayPath : replayPath.substr(0, dot)) + ".score";
}

void RankedRecording::onRankedStart(const RankedGame& game) {
    const qe::FileUtils& files = qe::FileUtils::getInstance();
    // The settings as the game reads them: the sets of this frame are not on disk yet.
    qe::Settings::getInstance().commit();
    ReplayFile::Header header;
    header.scene = game.sceneName();
    header.hasSeeds = true;
    header.generalSeed = game.getGeneralSeed();
    header.boardSeed = game.getBoardSeed();
    DataFolder(m_dataDir).readInto(header);
    std::string path;
    for (int n = 1; n <= MAX_NUMBER && path.empty(); ++n) {
        const std::string candidate = m_prefix + std::to_string(n) + ".txt";
        if (!files.isFileExist(candidate)) {
            path = candidate;
        }
    }
    // The path stays empty until startSide() has succeeded, so after a failure onRankedEnd() does
    // nothing.
    m_pending = Finished();
    m_pending.board = game.boardName();
    if (path.empty() || !m_recorder.startSide(path, header)) {
        std::fprintf(stderr, "quintavo: warning: cannot record the ranked game's replay at %s\n",
                     path.empty() ? (m_prefix + "N.txt").c_str() : path.c_str());
        return;
    }
    m_pending.path = path;
}

void RankedRecording::onRankedEnd(const RankedGame& game, int score) {
    if (m_pending.path.empty() || m_pending.board != game.boardName()) {
        return;
    }
    // Set before endSide(), because closed() takes the score from m_pending.
    m_pending.score = score;
    m_recorder.endSide();
}

void RankedRecording::closed(const std::string& path, bool complete) {
    const qe::FileUtils& files = qe::FileUtils::getInstance();
    if (!complete) {
        // Cut off before its end screen: no score to claim.
        files.removeFile(path);
        return;
    }
    Finished finished = m_pending;
    finished.path = path;
    if (!files.writeFileAtomically(scorePath(path), std::to_string(finished.score) + "\n", false)) {
        std::fprintf(stderr, "quintavo: warning: cannot keep the ranked game's score beside %s\n",
                     path.c_str());
    }
    // Reset before the callback, which gets its own copy.
    m_pending = Finished();
    if (m_finished) {
        m_finished(finished);
    }
}
