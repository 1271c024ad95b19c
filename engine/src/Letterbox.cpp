#include "qe/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace qe {

Letterbox::Letterbox(const Size& design, int framebufferWidth, int framebufferHeight,
                     bool keepAspect)
    : m_design(design),
      m_framebufferWidth(std::max(0, framebufferWidth)),
      m_framebufferHeight(std::max(0, framebufferHeight)) {
    if (!keepAspect || design.width <= 0.0f || design.height <= 0.0f || m_framebufferWidth == 0 ||
        m_framebufferHeight == 0) {
        m_width = m_framebufferWidth;
        m_height = m_framebufferHeight;
        return;
    }
    const double scale = std::min(double(m_framebufferWidth) / double(design.width),
                                  double(m_framebufferHeight) / double(design.height));
    // Rounded to whole pixels: a design area of the framebuffer's own aspect ratio (the
    // height computed from it in floats) covers it to the last pixel.
    m_width = std::clamp(int(std::lround(double(design.width) * scale)), 1, m_framebufferWidth);
    m_height = std::clamp(int(std::lround(double(design.height) * scale)), 1, m_framebufferHeight);
    m_x = (m_framebufferWidth - m_width) / 2;
    m_y = (m_framebufferHeight - m_height) / 2;
}

float Letterbox::getScale() const {
    return m_design.width > 0.0f ? float(m_width) / m_design.width : 0.0f;
}

Vec2 Letterbox::toDesign(float px, float py, float windowWidth, float windowHeight) const {
    if (windowWidth <= 0.0f || windowHeight <= 0.0f || m_width <= 0 || m_height <= 0) {
        return Vec2(0, 0);
    }
    // Window points to framebuffer pixels (more of them on a high-density display), y up.
    const float fx = px * float(m_framebufferWidth) / windowWidth;
    const float fy = float(m_framebufferHeight) - py * float(m_framebufferHeight) / windowHeight;
    return Vec2((fx - float(m_x)) * m_design.width / float(m_width),
                (fy - float(m_y)) * m_design.height / float(m_height));
}

}  // namespace qe
