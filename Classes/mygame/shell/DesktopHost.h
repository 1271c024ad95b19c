#pragma once

#include <string>

#include "mygame/shell/HostBridge.h"

/// The host of the desktop build. Every call shows in the trace as a "host" event; the picture
/// to share goes to the data directory; sharing, the leaderboard, rating and the more-games
/// page do not exist here and are only logged.
class DesktopHost : public HostBridge {
public:
    /// The picture's file name inside the data directory.
    static constexpr const char* PICTURE_FILE = "share_picture.png";

    void callVoid(const char* method, int arg) override;
    std::string callString(const char* method, int arg) override;
};
