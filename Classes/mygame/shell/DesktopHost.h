#pragma once

#include <string>

#include "mygame/shell/HostBridge.h"

/// The host of the desktop build. Every call shows in the trace as a "host" event. The picture
/// to share is saved under the user's pictures folder (Quintavo/quintavo-N.png, the first free
/// N), or in the data directory when there is no pictures folder; sending it on, the online
/// leaderboard, rating and the more-games page do not exist here: offers() says so, the game
/// hides those buttons or keeps its own top ten, and the calls are only logged.
class DesktopHost : public HostBridge {
public:
    /// The picture's file name inside the data directory, without a pictures folder.
    static constexpr const char* PICTURE_FILE = "share_picture.png";
    /// The game's folder inside the pictures folder.
    static constexpr const char* PICTURE_FOLDER = "Quintavo";

    void callVoid(const char* method, int arg) override;
    std::string callString(const char* method, int arg) override;
    bool offers(const char* method) const override;
};
