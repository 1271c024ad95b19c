#pragma once

#include <string>

#include "ReplayFile.h"

/// The files of a data folder that a run starts from and a replay carries: the settings and
/// the top ten. Moves them between a folder and a replay header, and makes the throw-away
/// copies that runs which must not touch a player's progress play on.
class DataFolder {
public:
    explicit DataFolder(std::string dir) : m_dir(std::move(dir)) {}

    std::string settingsPath() const;
    /// The top-ten file sits beside the settings file.
    std::string scoresPath() const;

    /// The files as they are now into the header (present or not); an empty folder name has
    /// none.
    void readInto(ReplayFile::Header& header) const;
    /// Makes the folder hold exactly the header's files (or none where it has none).
    bool writeFrom(const ReplayFile::Header& header) const;

    /// A new temporary folder holding the header's files; "" when none could be made. The
    /// caller removes it (FileUtils::removeDirectory) when the run is over.
    static std::string throwAwayCopy(const ReplayFile::Header& header);

private:
    std::string m_dir;
};
