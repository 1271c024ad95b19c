#pragma once

#include <string>

#include "CommandLine.h"
#include "ReplayFile.h"

/// What a recording starts with, for the desktop's runs and the page's alike: everything that
/// fixes the run but the size, which the recorder takes from the view once the game launched.
class RecordingHeader {
public:
    /// The local time (fixed or the wall clock's), the scene and the data files now.
    static ReplayFile::Header forRun(const CommandLine& commandLine, const std::string& dataDir);
    /// The settings and top-ten files' bytes now (none where there is no file). The top ten is
    /// part of a replay: a finished game's rank in it is traced.
    static void readDataFiles(const std::string& dataDir, ReplayFile::Header& header);
    /// The top-ten file, beside the settings file.
    static std::string scoresPathIn(const std::string& dataDir);
};
