/*
 * Has the platform render a string into a picture and draws it as one textured quad tinted by the
 * node. Changes of text or alignment lead to updateTexture, which rebuilds the picture at once or,
 * while there is no renderer, just measures it and leaves the upload to draw. The label holds one
 * reference to m_texture.
 */
#include "qe/Label.h"

#include <algorithm>
#include <cmath>

#include "Platform.h"
#include "TexturedQuad.h"
#include "qe/Director.h"
#include "qe/FileUtils.h"
#include "qe/GLView.h"
#include "qe/Log.h"
#include "qe/Renderer.h"
#include "qe/Texture2D.h"

namespace qe {

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            TextHAlignment align) {
    auto* label = new Label();
    label->initWithTTF(text, fontFile, fontSize, align);
    label->autorelease();
    return label;
}

Label::Label() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

Label::~Label() {
    if (m_texture != nullptr) {
        m_texture->release();
    }
}

bool Label::initWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                        TextHAlignment align) {
    if (!Node::init()) {
        return false;
    }
    m_text = text;
    m_fontFile = fontFile;
    m_fontSize = fontSize;
    m_align = align;
    updateTexture();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == m_text) {
        return;
    }
    m_text = text;
    updateTexture();
}

void Label::setAlignment(TextHAlignment align) {
    if (align == m_align) {
        return;
    }
    m_align = align;
    updateTexture();
}

// The result is above zero in every case, with 1 as the fallback, because updateTexture divides by
// it.
float Label::currentPixelScale() const {
    const Director& director = Director::getInstance();
    const GLView* view = director.getOpenGLView();
    const float designWidth = director.getWinSize().width;
    if (view == nullptr || designWidth <= 0.0f) {
        return 1.0f;
    }
    // Drawn at the size the design area has on the screen, so text stays sharp in a large
    // window or on a high-density display.
    const float scale = view->getLetterbox().getScale();
    return scale > 0.0f ? scale : 1.0f;
}

void Label::updateTexture() {
    m_uploadPending = false;
    if (m_fontFile.empty()) {
        setContentSize(Size());
        return;
    }
    const std::string path = FileUtils::getInstance().fullPathForFilename(m_fontFile);
    platform::Image image;
    m_pixelScale = currentPixelScale();
    // A font size of 24 at scale 1.5 is rendered at 36 pixels. A picture 150 pixels wide then
    // gives a content width of 100, so layout does not depend on the window's size.
    const int pixelSize = std::max(1, int(std::lround(m_fontSize * m_pixelScale)));
    if (path.empty() || !platform::renderText(path, pixelSize, m_text, m_align, image)) {
        if (firstReport("font", m_fontFile)) {
            log("label: cannot open the font \"%s\"", m_fontFile.c_str());
        }
        // Resets whatever a failed render left behind, so the label gets size zero and its old
        // texture is released below.
        image = platform::Image();
    }
    setContentSize(Size(float(image.width) / m_pixelScale, float(image.height) / m_pixelScale));
    if (image.width <= 0 || image.height <= 0) {
        if (m_texture != nullptr) {
            m_texture->release();
            m_texture = nullptr;
        }
        return;
    }
    if (Director::getInstance().getRenderer() == nullptr) {
        // No GL yet: the size is known now, the picture is made when first drawn.
        m_uploadPending = true;
        return;
    }
    if (m_texture != nullptr) {
        // The existing texture object is refilled, so its reference stays as it is.
        m_texture->updatePixels(image.rgba.data(), image.width, image.height);
        return;
    }
    m_texture = Texture2D::createWithPixels(image.rgba.data(), image.width, image.height);
    if (m_texture != nullptr) {
        // This reference is paired with the release in the destructor or in the empty-picture
        // branch above.
        m_texture->retain();
    }
}

void Label::draw(Renderer& renderer, const Transform& nodeToWorld, uint8_t opacity, const Color3B& color) {
    if (m_uploadPending) {
        // updateTexture clears the flag first, so this runs once unless there is still no
        // renderer.
        updateTexture();
    }
    if (m_texture == nullptr) {
        return;
    }
    const Size& size = getContentSize();
    drawTexturedQuad(renderer, m_texture, nodeToWorld, size.width, size.height, QuadUV(),
                     Color4B(color.r, color.g, color.b, opacity), m_blend);
}

}  // namespace qe
