/*
 * Moves the settings and top-ten files between a folder on disk and a replay header in memory.
 * Both directions use the same two path methods, and the header's present flags carry a file's
 * absence across, so it ends up absent at the other end too.
 */
#include "DataFolder.h"

#include "mygame/shell/TopScores.h"
#include "qe/FileUtils.h"
#include "qe/Settings.h"

namespace {

// A data file's bytes; false (and nothing) when there is none.
bool readDataFile(const std::string& path, std::string& bytes) {
    const bool present = qe::FileUtils::getInstance().readFile(path, bytes);
    if (!present) {
        bytes.clear();
    }
    return present;
}

}  // namespace

std::string DataFolder::settingsPath() const {
    return qe::Settings::filePathIn(m_dir);
}

std::string DataFolder::scoresPath() const {
    const std::string settings = settingsPath();
    // Keeps the settings path up to and including its last slash. Without a slash, npos + 1 wraps
    // to 0 and the bare file name is left.
    return settings.substr(0, settings.find_last_of('/') + 1) + TopScores::FILE_NAME;
}

void DataFolder::readInto(ReplayFile::Header& header) const {
    if (m_dir.empty()) {
        header.hasSettings = header.hasScores = false;
        header.settings.clear();
        header.scores.clear();
        return;
    }
    header.hasSettings = readDataFile(settingsPath(), header.settings);
    header.hasScores = readDataFile(scoresPath(), header.scores);
}

bool DataFolder::writeFrom(const ReplayFile::Header& header) const {
    const qe::FileUtils& files = qe::FileUtils::getInstance();
    auto place = [&files](const std::string& path, bool present, const std::string& bytes) {
        return present ? files.writeFileAtomically(path, bytes, false) : files.removeFile(path);
    };
    // Stops at the first failure; what was already written or removed stays so.
    return files.createDirectories(m_dir) &&
           place(settingsPath(), header.hasSettings, header.settings) &&
           place(scoresPath(), header.hasScores, header.scores);
}

std::string DataFolder::throwAwayCopy(const ReplayFile::Header& header) {
    qe::FileUtils& files = qe::FileUtils::getInstance();
    const std::string dir = files.makeTemporaryDirectory();
    if (dir.empty()) {
        return dir;
    }
    if (!DataFolder(dir).writeFrom(header)) {
        // A half-filled folder goes here, since the caller gets no name to remove it by.
        files.removeDirectory(dir);
        return std::string();
    }
    return dir;
}
