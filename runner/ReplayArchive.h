#pragma once

#include <string>

/// The recordings the desktop game keeps of its last runs, in its data folder, so a player can
/// send the one that went wrong: replay-0.txt is the run going on (plain text, written as it
/// goes); replay-1.txt.gz is the last run that ended, replay-2.txt.gz and replay-3.txt.gz the
/// two before it. A run killed before it could archive its recording leaves replay-0.txt,
/// which the next run archives first.
class ReplayArchive {
public:
    static constexpr int KEPT = 3;

    explicit ReplayArchive(std::string dataDir) : m_dataDir(std::move(dataDir)) {}

    /// Where the run going on records.
    std::string currentPath() const;
    /// Where the n-th last finished run's recording is kept (1 = the last).
    std::string keptPath(int n) const;
    /// Turns the current recording, if there is one, into the last kept one (compressed); the
    /// others move one place down and the oldest goes. False (with a warning) when a file
    /// could not be moved or written.
    bool archiveCurrent() const;

private:
    std::string m_dataDir;
};
