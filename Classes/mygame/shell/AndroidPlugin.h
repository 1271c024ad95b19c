#pragma once

#include <memory>
#include <string>

class HostBridge;

/// The game's link to the host app: every operation calls the host's static method of the
/// same name with one integer and waits for it. Without a host installed nothing happens.
class AndroidPlugin {
public:
    /// Installs the host (nullptr removes it); the plugin owns it.
    static void setHost(std::unique_ptr<HostBridge> host);
    static HostBridge* getHost();

    /// Whether the installed host does something real for the method (false without a host).
    static bool offers(const char* method);
    /// A writable image file for the picture to share; "" when the host has none.
    static std::string getPicturePath();
    static void shareFace();
    static void shareApp();
    static void showHighScore();
    static void sendHighScore(int score);
    static void enterGroupGP();
    static void rateApp();
    /// Notifications of the scene switches.
    static void enterMenu();
    static void enterGame();
    static void enterEndgame();
};
