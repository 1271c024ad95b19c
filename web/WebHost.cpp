#include "WebHost.h"

#include <cstring>
#include <string>

extern "C" {
void qe_host_share_picture(const char* path);
void qe_host_share_page();
}

void WebHost::callVoid(const char* method, int arg) {
    DesktopHost::callVoid(method, arg);
    if (std::strcmp(method, "shareFace") == 0) {
        const std::string path = callString("getPicturePath", 0);
        qe_host_share_picture(path.c_str());
    } else if (std::strcmp(method, "shareApp") == 0) {
        qe_host_share_page();
    }
}
