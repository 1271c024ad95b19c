#pragma once

#include <string>

#include "qe/Letterbox.h"
#include "qe/Ref.h"
#include "qe/Size.h"
#include "qe/Vec2.h"

namespace qe {

/// What the GL context asks for.
struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
};

enum class ResolutionPolicy {
    /// The design area is stretched over the whole window (no borders).
    ExactFit,
    /// The design area keeps its aspect ratio, scaled to fit the window whole and centred;
    /// the rest of the window shows the clear colour (bars). The same as ExactFit while the
    /// window has the design's aspect ratio.
    ShowAll,
};

/// The window (or, headless, the offscreen surface) with its GL context, and the mapping from
/// window pixels to design units. Whether a window is shown is the desktop host's choice
/// (command line); the game only asks for a view.
class GLView : public Ref {
public:
    /// Creates the view with the host's window size and mode. nullptr (logged) if no GL context
    /// can be had. The result is autoreleased.
    static GLView* create(const std::string& title, const GLContextAttrs& attrs);
    ~GLView() override;

    /// The framebuffer size in pixels, as it is now (a window may be resized at any time; on a
    /// high-density display it has more pixels than the window has points).
    Size getFrameSize() const;
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    /// Where the design area is drawn in the framebuffer as it is now (the whole of it with
    /// exact fit).
    Letterbox getLetterbox() const;
    Size getDesignResolutionSize() const { return m_designSize; }
    /// With exact fit the visible area is the whole design area from (0, 0).
    Size getVisibleSize() const { return m_designSize; }
    Vec2 getVisibleOrigin() const { return Vec2(0, 0); }
    /// Window pixel (origin top-left, y down) to design units (origin bottom-left, y up),
    /// through the letterbox the frame is drawn with.
    Vec2 convertPixelToDesign(float px, float py) const;

    /// Desktop windows only (a no-op headless): fullscreen on the window's display, or back to
    /// the window it was.
    void setFullscreen(bool fullscreen);
    bool isFullscreen() const;
    /// The window's size in screen points when it is not fullscreen (while fullscreen, the
    /// size it goes back to).
    Size getWindowedSize() const;
    /// Resizes the window (screen points, kept within the display) and centres it.
    void setWindowedSize(int width, int height);
    /// Shows the PNG file as the window's icon. False (nothing changes) if it cannot be read.
    bool setIcon(const std::string& pngPath);

    /// Presents the drawn frame (a no-op headless).
    void swapBuffers();
    /// How many frames were presented so far.
    unsigned long getSwapCount() const { return m_swaps; }
    /// True if the platform view opened (a window or an offscreen surface).
    bool isOpen() const;
    /// False for a headless view made without a GL context (a run that never draws): it has
    /// a size and a design but nothing can be drawn or read back.
    bool hasContext() const { return m_platform != nullptr; }
    void* getPlatformHandle() const { return m_platform; }

private:
    GLView() = default;

    Size m_designSize;
    Size m_frameSize;
    Size m_windowedSize;
    ResolutionPolicy m_policy = ResolutionPolicy::ExactFit;
    bool m_headless = false;
    void* m_platform = nullptr;
    unsigned long m_swaps = 0;
};

}  // namespace qe
