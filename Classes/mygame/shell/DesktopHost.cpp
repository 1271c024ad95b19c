#include "mygame/shell/DesktopHost.h"

#include <cstring>

#include "mygame/shell/LogUtils.h"
#include "qe/FileUtils.h"
#include "qe/Log.h"
#include "qe/Settings.h"
#include "qe/Trace.h"

namespace {

void traceCall(const char* method, int arg) {
    qe::Trace::getInstance().emit("host", {{"method", qe::Trace::str(method)},
                                           {"arg", qe::Trace::num(arg)}});
}

bool isNotification(const char* method) {
    return std::strcmp(method, "enterMenu") == 0 || std::strcmp(method, "enterGame") == 0 ||
           std::strcmp(method, "enterEndgame") == 0;
}

// The folder the settings file lives in, or the platform's data directory when the store has
// not been opened.
std::string dataDirectory() {
    const std::string& settingsFile = qe::Settings::getInstance().getFilePath();
    std::string dir;
    std::size_t slash = settingsFile.find_last_of('/');
    if (slash != std::string::npos) {
        dir = settingsFile.substr(0, slash + 1);
    } else {
        dir = qe::FileUtils::getInstance().getWritablePath();
    }
    if (!dir.empty() && dir.back() != '/') {
        dir += '/';
    }
    return dir;
}

// A new file in the game's folder of the pictures folder, so no earlier picture is replaced.
std::string picturePath() {
    const qe::FileUtils& files = qe::FileUtils::getInstance();
    const std::string pictures = files.getPicturesPath();
    if (pictures.empty()) {
        return dataDirectory() + DesktopHost::PICTURE_FILE;
    }
    const std::string folder = pictures + "/" + DesktopHost::PICTURE_FOLDER;
    if (!files.createDirectories(folder)) {
        qe::log("host: cannot create %s; the picture goes to the data folder", folder.c_str());
        return dataDirectory() + DesktopHost::PICTURE_FILE;
    }
    for (int n = 1;; ++n) {
        std::string path = folder + "/quintavo-" + std::to_string(n) + ".png";
        if (!files.isFileExist(path)) {
            return path;
        }
    }
}

}  // namespace

bool DesktopHost::offers(const char* method) const {
    // Only the picture's file is real here; the game itself says where it went.
    return std::strcmp(method, "getPicturePath") == 0;
}

void DesktopHost::callVoid(const char* method, int arg) {
    traceCall(method, arg);
    // The score is kept in the game's own top ten.
    if (isNotification(method) || std::strcmp(method, "sendHighScore") == 0) {
        LogUtils::log("host", "%s", method);
        return;
    }
    qe::log("host: %s(%d) is not available on the desktop", method, arg);
}

std::string DesktopHost::callString(const char* method, int arg) {
    traceCall(method, arg);
    if (std::strcmp(method, "getPicturePath") == 0) {
        return picturePath();
    }
    qe::log("host: %s(%d) is not available on the desktop", method, arg);
    return std::string();
}
