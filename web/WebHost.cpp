/*
 * Handles the two share calls itself and leaves the rest to the desktop host. A getPicturePath
 * call must come before shareFace, since the path it returned last is what gets shared.
 */
#include "WebHost.h"

#include <cstring>
#include <string>

#include "qe/Trace.h"

extern "C" {
void qe_host_share_picture(const char* path);
void qe_host_share_page();
}

void WebHost::callVoid(const char* method, int arg) {
    const bool sharePicture = std::strcmp(method, "shareFace") == 0;
    if (!sharePicture && std::strcmp(method, "shareApp") != 0) {
        DesktopHost::callVoid(method, arg);  // traced, and logged where a page has nothing to do
        return;
    }
    // The base class is not called for the shares, so their trace event is emitted here.
    qe::Trace::getInstance().emit("host", {{"method", qe::Trace::str(method)}, {"arg", qe::Trace::num(arg)}});
    if (sharePicture) {
        qe_host_share_picture(m_picturePath.c_str());
    } else {
        qe_host_share_page();
    }
}

std::string WebHost::callString(const char* method, int arg) {
    std::string answer = DesktopHost::callString(method, arg);
    if (std::strcmp(method, "getPicturePath") == 0) {
        m_picturePath = answer;
    }
    return answer;
}

bool WebHost::offers(const char* method) const {
    // These names must match the ones callVoid handles.
    return std::strcmp(method, "shareFace") == 0 || std::strcmp(method, "shareApp") == 0 ||
           DesktopHost::offers(method);
}
