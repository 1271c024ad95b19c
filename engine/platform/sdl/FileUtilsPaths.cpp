#include <SDL.h>

#include "Platform.h"
#include "qe/FileUtils.h"
#include "qe/Log.h"

// Where the desktop keeps the user's data and where the executable is, as SDL finds them.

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
