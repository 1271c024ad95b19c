#include <SDL.h>

#include "Platform.h"
#include "qe/FileUtils.h"
#include "qe/Log.h"

// Where the desktop keeps the user's data, its cache, the user's home and pictures folders and where the
// executable is, as SDL and the XDG user folders tell.

namespace qe {

void platform::fileChanged(const std::string& /*path*/) {
    // The desktop's files are on disk already.
}

std::string FileUtils::getWritablePath() const {
    char* pref = SDL_GetPrefPath("Quintavo", "Quintavo");
    if (pref == nullptr) {
        log("FileUtils: no user data directory: %s", SDL_GetError());
        return std::string();
    }
    std::string path(pref);
    SDL_free(pref);
    return path;
}

std::string FileUtils::getHomeDirectory() const {
    const char* homeVar = SDL_getenv("HOME");
    std::string home = homeVar != nullptr ? homeVar : "";
    while (home.size() > 1 && home.back() == '/') {
        home.pop_back();
    }
    return home;
}

std::string FileUtils::getCachePath() const {
    if (!m_writeFolder.empty()) {
        return m_writeFolder + "/cache/";
    }
    const char* cacheVar = SDL_getenv("XDG_CACHE_HOME");
    std::string cache = cacheVar != nullptr && cacheVar[0] == '/' ? cacheVar : "";
    if (cache.empty()) {
        const std::string home = getHomeDirectory();
        if (home.empty()) {
            return std::string();
        }
        cache = home + "/.cache";
    }
    while (cache.size() > 1 && cache.back() == '/') {
        cache.pop_back();
    }
    return cache + "/quintavo/";
}

std::string FileUtils::getPicturesPath() const {
    if (!m_writeFolder.empty()) {
        return m_writeFolder + "/Pictures";
    }
    const std::string home = getHomeDirectory();
    const char* configVar = SDL_getenv("XDG_CONFIG_HOME");
    std::string config = configVar != nullptr && configVar[0] == '/' ? configVar : "";
    if (config.empty() && !home.empty()) {
        config = home + "/.config";
    }
    std::string text;
    if (!config.empty() && readFile(config + "/user-dirs.dirs", text)) {
        std::string dir = picturesFromUserDirs(text, home);
        if (!dir.empty()) {
            return dir;
        }
    }
    return home.empty() ? std::string() : home + "/Pictures";
}

std::string FileUtils::getExecutableDirectory() const {
    // SDL reads the executable's own link (/proc/self/exe on Linux), so the answer does not
    // depend on the working directory or on how the program was started.
    char* base = SDL_GetBasePath();
    if (base == nullptr) {
        return std::string();
    }
    std::string path(base);
    SDL_free(base);
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

}  // namespace qe
