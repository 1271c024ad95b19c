#pragma once

#include <string>

#include "CommandLine.h"
#include "ReplayFile.h"
#include "mygame/shell/RankedGame.h"

/// What a recording starts with, for the desktop's runs and the page's alike: everything that
/// fixes the run but the size, which the recorder takes from the view once the game launched.
class RecordingHeader {
public:
    /// The local time (fixed or the wall clock's), the scene and the data files now. The top
    /// ten is part of it: a finished game's rank in it is traced. A run that starts on a ranked
    /// game (start, with the seeds it plays) keeps its seeds, without which it would not replay.
    static ReplayFile::Header forRun(const CommandLine& commandLine, const std::string& dataDir,
                                     const RankedGame& start = RankedGame());
};
