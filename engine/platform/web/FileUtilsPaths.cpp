#include <sys/stat.h>

#include "Platform.h"
#include "qe/FileUtils.h"

// The page's files: the game's resources are unpacked into the in-memory file system under
// /assets; the user's data lives under /data, each file mirrored into the browser's storage as
// it changes (Storage.js), and put back there before the game starts.

extern "C" void qe_storage_save(const char* path);

namespace qe {

namespace {
constexpr const char* kDataDirectory = "/data";
}  // namespace

void platform::fileChanged(const std::string& path) {
    if (path.compare(0, 6, "/data/") == 0) {
        qe_storage_save(path.c_str());
    }
}

std::string FileUtils::getWritablePath() const {
    ::mkdir(kDataDirectory, 0755);
    return std::string(kDataDirectory) + "/";
}

// A page has no home or pictures folder: saved pictures stay in /data (and are shared or
// downloaded from there).
std::string FileUtils::getHomeDirectory() const { return std::string(); }

std::string FileUtils::getPicturesPath() const { return std::string(); }

// Nothing is kept for a later visit but the user's data.
std::string FileUtils::getCachePath() const { return std::string(); }

std::string FileUtils::getExecutableDirectory() const { return "/"; }

}  // namespace qe
