#include "RecordingHeader.h"

#include "mygame/shell/TopScores.h"
#include "qe/FileUtils.h"
#include "qe/LocalTime.h"
#include "qe/Settings.h"

namespace {

// A data file's bytes; false (and nothing) when there is none.
bool readDataFile(const std::string& dataDir, const std::string& path, std::string& bytes) {
    const bool present = !dataDir.empty() && qe::FileUtils::getInstance().readFile(path, bytes);
    if (!present) {
        bytes.clear();
    }
    return present;
}

}  // namespace

std::string RecordingHeader::scoresPathIn(const std::string& dataDir) {
    const std::string settings = qe::Settings::filePathIn(dataDir);
    return settings.substr(0, settings.find_last_of('/') + 1) + TopScores::FILE_NAME;
}

void RecordingHeader::readDataFiles(const std::string& dataDir, ReplayFile::Header& header) {
    header.hasSettings = readDataFile(dataDir, qe::Settings::filePathIn(dataDir), header.settings);
    header.hasScores = readDataFile(dataDir, scoresPathIn(dataDir), header.scores);
}

ReplayFile::Header RecordingHeader::forRun(const CommandLine& commandLine,
                                           const std::string& dataDir) {
    ReplayFile::Header header;
    header.time = commandLine.hasFixedTime() ? commandLine.getFixedTime()
                                             : qe::LocalTime::wallClock();
    header.scene = commandLine.getScene();
    readDataFiles(dataDir, header);
    return header;
}
