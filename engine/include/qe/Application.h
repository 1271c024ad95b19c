#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qe {

/// The game's hooks into the host's life cycle.
class AppHooks {
public:
    virtual ~AppHooks() = default;
    /// Called once, after the engine's services are up and before the first frame.
    virtual void onLaunch() = 0;
    /// The app went to the background (desktop: window minimised).
    virtual void onEnterBackground() {}
    virtual void onEnterForeground() {}
    /// The window lost the keyboard focus (the player switched to another window; also just
    /// before it is minimised), or got it back. Called once per change.
    virtual void onFocusLost() {}
    virtual void onFocusGained() {}
};

/// How the desktop host runs the engine (the command line fills it in).
struct AppConfig {
    bool headless = false;
    int width = 540;
    int height = 960;
    /// Windowed and no size given: fit a 9:16 window to the display.
    bool sizeGiven = false;
    /// Run this many frames, then quit with status 0 (-1: until the app ends).
    long frames = -1;
    /// Fixed frame time in seconds; 0 means the wall clock.
    double fixedDt = 0.0;
    std::string dataDir;
    /// Where pictures and caches go when it is not decided by dataDir (a data folder given, or a
    /// headless run, keeps them in dataDir; else the user's folders): a run on a throw-away copy
    /// of the data folder keeps them in the real one ("" for the user's folders).
    std::optional<std::string> writeFolder;
    std::string assetsDir;
    std::string tracePath;
    bool mute = false;
    /// Frames are updated but drawn only when a screenshot asks for them.
    bool fast = false;
    /// Windowed: the desktop entry's id, given to the window as its class (X11) and app id
    /// (Wayland) so the desktop shows the entry's name and icon for it; "" for SDL's default.
    std::string desktopId;
    /// Windowed: a PNG shown as the window's icon ("" or a missing file: none).
    std::string iconPath;
    struct Screenshot {
        long frame;
        std::string path;
    };
    std::vector<Screenshot> screenshots;
    /// Whether the window's own input (pointer, fingers, keys, focus and minimising) reaches the
    /// game. A replay turns it off: the recorded input drives the game, and a player touching
    /// the window must not change what is replayed.
    bool liveInput = true;
    /// The process ends right after the run (through exitProcess): the run then finishes what
    /// others read (settings, trace, window size, the sound device's last samples) and leaves
    /// freeing the scene, the pictures, the GL context and the loaded libraries to the exit,
    /// which drops them all at once.
    bool exitsAfterRun = false;
};

/// Called by the host at the start of each frame, before the director runs it (the input
/// script feeds its events here).
class FrameFeeder {
public:
    virtual ~FrameFeeder() = default;
    virtual void beforeFrame(unsigned long frame) = 0;
    /// The frame time the director is given for this frame, in seconds: measured is the fixed
    /// --dt or the wall clock's (after clamping). A recorder notes it; a replay answers the
    /// recorded one. Called after the window's events of the frame were handled.
    virtual double frameTime(unsigned long frame, double measured) {
        (void)frame;
        return measured;
    }
};

/// Brings up SDL, the data directory, settings, audio, trace and asset lookup, calls
/// hooks.onLaunch(), then runs frames until the app ends or config.frames have run. Returns the
/// process exit status (0, or 1 when the platform could not start; the message is printed).
/// A window (not headless) takes the size and fullscreen state it had at the end of the last
/// run unless config.sizeGiven, and leaves them for the next (WindowMemory); F11 and Alt+Enter
/// switch it between fullscreen and windowed.
int runApplication(AppHooks& hooks, const AppConfig& config, FrameFeeder* feeder = nullptr);

/// Whether the app can leave by itself when the game asks the director to end: a desktop
/// window closes, but a web page cannot close itself, so there the game offers no way out.
bool canEndApplication();

/// Ends the process with this status once the output streams are flushed, without running the
/// static destructors or unloading the libraries one by one. Builds with the leak checker exit
/// normally (after a full shutdown), so that it still sees every allocation freed.
[[noreturn]] void exitProcess(int status);

}  // namespace qe
