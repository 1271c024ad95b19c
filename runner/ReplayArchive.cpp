/*
 * Names the recordings in the data folder and shifts them along by one when a finished run's plain
 * recording becomes the newest compressed one.
 */
#include "ReplayArchive.h"

#include <cstdio>

#include "qe/FileUtils.h"
#include "qe/QuotedText.h"

std::string ReplayArchive::currentPath() const {
    return m_dataDir + "/replay-0.txt";
}

std::string ReplayArchive::keptPath(int n) const {
    return m_dataDir + "/replay-" + std::to_string(n) + ".txt.gz";
}

bool ReplayArchive::archiveCurrent() const {
    const qe::FileUtils& files = qe::FileUtils::getInstance();
    const std::string current = currentPath();
    if (!files.isFileExist(current)) {
        return true;
    }
    bool ok = files.removeFile(keptPath(KEPT));
    // Oldest first, so that each move finds its target free: 2 goes to 3, then 1 to 2.
    for (int n = KEPT - 1; n >= 1; --n) {
        if (files.isFileExist(keptPath(n))) {
            ok = files.renameFile(keptPath(n), keptPath(n + 1)) && ok;
        }
    }
    // The plain recording is removed only once its compressed copy is written.
    ok = files.compressFile(current, keptPath(1)) && files.removeFile(current) && ok;
    if (!ok) {
        std::fprintf(stderr, "quintavo: warning: cannot keep the last run's replay in %s\n",
                     qe::QuotedText::quote(m_dataDir).c_str());
    }
    return ok;
}
