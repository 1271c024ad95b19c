#pragma once

#include <string>

#include "mygame/shell/DesktopHost.h"

/// The host of the web page: the desktop host's calls and trace, and what a page can do
/// besides. Sharing the picture uses the browser's share sheet where it has one (with the PNG),
/// else downloads the PNG; sharing the game shares or copies the page's address. The others
/// have nothing to do on a page and are only logged. None of them can stop the game.
class WebHost : public DesktopHost {
public:
    void callVoid(const char* method, int arg) override;
    /// As the desktop's; the picture's path is kept for the share that follows its capture.
    std::string callString(const char* method, int arg) override;
    /// The desktop's, and sharing the picture and the game.
    bool offers(const char* method) const override;

private:
    std::string m_picturePath;
};
