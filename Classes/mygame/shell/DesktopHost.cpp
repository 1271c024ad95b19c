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

}  // namespace

void DesktopHost::callVoid(const char* method, int arg) {
    traceCall(method, arg);
    if (isNotification(method)) {
        LogUtils::log("host", "%s", method);
        return;
    }
    qe::log("host: %s(%d) is not available on the desktop", method, arg);
}

std::string DesktopHost::callString(const char* method, int arg) {
    traceCall(method, arg);
    if (std::strcmp(method, "getPicturePath") == 0) {
        return dataDirectory() + PICTURE_FILE;
    }
    qe::log("host: %s(%d) is not available on the desktop", method, arg);
    return std::string();
}
