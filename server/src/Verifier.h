#pragma once

#include <atomic>
#include <string>

#include "Storage.h"

/// Plays one replay with the game's own executable and judges it: `GAME --headless --fast
/// --replay FILE --trace FILE` in a private temporary folder, with no descriptor of the server's,
/// under limits of CPU time, address space, file size and wall-clock time, as `nobody` when the
/// server runs as root. The game's `ranked` event is its verdict: verified when its board and
/// score are the ones claimed.
class Verifier {
public:
    struct Options {
        std::string game;  ///< the executable
        int cpuSeconds = 0;
        int wallSeconds = 0;
        std::size_t addressSpace = 0;  ///< bytes; 0: no limit (sanitizer builds reserve terabytes)
        std::size_t traceBytes = 0;
        std::string tempRoot = "/tmp";
    };

    /// What one run cost, for the log and the benchmarks.
    struct Run {
        double cpuSeconds = 0.0;
        double wallSeconds = 0.0;
        /// The server could not play it (no temporary folder, no process, no executable): the
        /// game is not to blame and stays queued.
        bool serverFault = false;
    };

    explicit Verifier(Options options);

    const Options& options() const { return m_options; }

    /// Plays replayText; cancel (when set) stops it early: the result then says "cancelled".
    Storage::Verdict verify(const std::string& replayText, const std::string& board, long long claimed,
                            const std::atomic<bool>* cancel, Run& run, bool& cancelled) const;

    /// Whether the user the game runs as (nobody for a root server) may run game: a tree under a
    /// private home folder is out of its reach.
    static bool gameRunnable(const std::string& game);

    /// Reads the game's trace: the verdict from its `ranked` lines.
    static Storage::Verdict judge(const std::string& trace, const std::string& board, long long claimed);

private:
    Options m_options;
};
