#include "WebHost.h"

#include <cstring>
#include <string>

#include "qe/Trace.h"

extern "C" {
void qe_host_share_picture(const char* path);
void qe_host_share_page();
void qe_host_notify(const char* method);
int qe_host_offers_boards();
}

void WebHost::callVoid(const char* method, int arg) {
    const bool sharePicture = std::strcmp(method, "shareFace") == 0;
    if (!sharePicture && std::strcmp(method, "shareApp") != 0) {
        DesktopHost::callVoid(method, arg);  // traced, and logged where a page has nothing to do
        // The page's ranked script follows the screens and opens the online boards.
        qe_host_notify(method);
        return;
    }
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
    // The leaderboard is the online boards' when the page has a score server.
    if (std::strcmp(method, "showHighScore") == 0 && qe_host_offers_boards() != 0) {
        return true;
    }
    return std::strcmp(method, "shareFace") == 0 || std::strcmp(method, "shareApp") == 0 ||
           DesktopHost::offers(method);
}
