#pragma once

#include "qe/Size.h"
#include "qe/Vec2.h"

namespace qe {

/// Where the design area lands in a framebuffer: scaled by one factor until it fits whole,
/// centred, with bars on the two sides that are left over (above and below on a wide window,
/// left and right on a tall one). When the framebuffer has the design's aspect ratio the area
/// covers it exactly.
///
/// Pointer positions come in window coordinates, which on a high-density display are fewer
/// than the framebuffer's pixels; toDesign maps them through the same rectangle the frame is
/// drawn into, so a point on a picture lands on that picture in design units.
class Letterbox {
public:
    Letterbox() = default;
    /// keepAspect false stretches the design area over the whole framebuffer instead (exact
    /// fit: no bars, each axis scaled on its own).
    Letterbox(const Size& design, int framebufferWidth, int framebufferHeight,
              bool keepAspect = true);

    /// The design area in framebuffer pixels, origin bottom-left (as glViewport takes it).
    int getX() const { return m_x; }
    int getY() const { return m_y; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    /// The whole framebuffer, bars included.
    int getFramebufferWidth() const { return m_framebufferWidth; }
    int getFramebufferHeight() const { return m_framebufferHeight; }
    /// Framebuffer pixels per design unit across (0 when there is nothing to draw into).
    float getScale() const;

    /// A window point (origin top-left, y down, in a window of windowWidth × windowHeight
    /// points covering the framebuffer) in design units (origin bottom-left, y up). Points on
    /// the bars map outside the design area.
    Vec2 toDesign(float px, float py, float windowWidth, float windowHeight) const;

private:
    Size m_design;
    int m_framebufferWidth = 0;
    int m_framebufferHeight = 0;
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
};

}  // namespace qe
