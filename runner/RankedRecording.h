#pragma once

#include <functional>
#include <string>

#include "ReplayRecorder.h"
#include "mygame/shell/RankedObserver.h"

/// Writes each ranked game's own replay beside the run's: from the game's first frame to its
/// end screen, as a file that `--replay` plays anywhere and the score server verifies. The
/// k-th file is PREFIX + k + ".txt" for the first k from 1 not taken, and its score goes to
/// PREFIX + k + ".score" once the game ended (a game the run cut off leaves no file).
class RankedRecording : public RankedObserver {
public:
    /// A finished ranked game's replay.
    struct Finished {
        std::string path;
        std::string board;
        int score = 0;
    };

    /// dataDir: where the settings and top-ten files are, for the replay's header.
    RankedRecording(ReplayRecorder& recorder, std::string prefix, std::string dataDir);

    /// Told of each finished game once its file is complete (nullptr: nobody).
    void setFinished(std::function<void(const Finished&)> finished) { m_finished = std::move(finished); }

    void onRankedStart(const RankedGame& game) override;
    void onRankedEnd(const RankedGame& game, int score) override;

    /// The score file's path of a ranked replay's path.
    static std::string scorePath(const std::string& replayPath);

private:
    void closed(const std::string& path, bool complete);

    ReplayRecorder& m_recorder;
    std::string m_prefix;
    std::string m_dataDir;
    Finished m_pending;
    std::function<void(const Finished&)> m_finished;
};
