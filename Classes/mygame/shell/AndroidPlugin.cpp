/*
 * Passes each game request by method name to the one installed host object, and does nothing, or
 * answers false or an empty string, while there is none.
 */
#include "mygame/shell/AndroidPlugin.h"

#include "mygame/shell/HostBridge.h"

namespace {

// A local static is built on first use, so a host can be installed at any point of start-up,
// whatever the order of static construction.
std::unique_ptr<HostBridge>& hostSlot() {
    static std::unique_ptr<HostBridge> host;
    return host;
}

void callVoid(const char* method, int arg) {
    if (HostBridge* host = hostSlot().get()) {
        host->callVoid(method, arg);
    }
}

}  // namespace

// Replacing the host destroys the previous one, so a pointer taken from getHost earlier must not
// be used afterwards.
void AndroidPlugin::setHost(std::unique_ptr<HostBridge> host) { hostSlot() = std::move(host); }

HostBridge* AndroidPlugin::getHost() { return hostSlot().get(); }

bool AndroidPlugin::offers(const char* method) {
    const HostBridge* host = hostSlot().get();
    return host != nullptr && host->offers(method);
}

std::string AndroidPlugin::getPicturePath() {
    HostBridge* host = hostSlot().get();
    return host != nullptr ? host->callString("getPicturePath", 0) : std::string();
}

void AndroidPlugin::shareFace() { callVoid("shareFace", 0); }
void AndroidPlugin::shareApp() { callVoid("shareApp", 0); }
void AndroidPlugin::showHighScore() { callVoid("showHighScore", 0); }
void AndroidPlugin::sendHighScore(int score) { callVoid("sendHighScore", score); }
void AndroidPlugin::enterGroupGP() { callVoid("enterGroupGP", 0); }
void AndroidPlugin::rateApp() { callVoid("rateApp", 0); }
void AndroidPlugin::enterMenu() { callVoid("enterMenu", 0); }
void AndroidPlugin::enterGame() { callVoid("enterGame", 0); }
void AndroidPlugin::enterEndgame() { callVoid("enterEndgame", 0); }
