#pragma once

#include <string>

#include "qe/BlendFunc.h"
#include "qe/Node.h"

namespace qe {

class Texture2D;

enum class TextHAlignment { Left, Center, Right };

/// Text drawn with a TrueType font. Line feeds start new lines (a trailing line feed adds an
/// empty last line, as in any text layout). The content size is the size of the laid-out text
/// in design units and is known as soon as the text is set. The anchor defaults to the centre.
/// The text is white, tinted by the node's colour and opacity. The text is rendered at
/// (framebuffer width / design width) pixels per unit, so it stays crisp on large windows.
class Label : public Node {
public:
    /// A font file that cannot be opened gives an empty label (logged once per file).
    static Label* createWithTTF(const std::string& text, const std::string& fontFile,
                                float fontSize, TextHAlignment align = TextHAlignment::Left);
    Label();
    ~Label() override;
    bool initWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                     TextHAlignment align);

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void setAlignment(TextHAlignment align);
    TextHAlignment getAlignment() const { return m_align; }
    float getFontSize() const { return m_fontSize; }
    void setBlendFunc(const BlendFunc& blend) { m_blend = blend; }
    const BlendFunc& getBlendFunc() const { return m_blend; }
    /// The rendered text (nullptr when the text is empty or the font is missing).
    Texture2D* getTexture() const { return m_texture; }

    void draw(Renderer& renderer, const Transform& nodeToWorld, uint8_t opacity,
              const Color3B& color) override;

private:
    /// Lays the text out again (content size) and uploads it when a renderer exists.
    void updateTexture();
    float currentPixelScale() const;

    std::string m_text;
    std::string m_fontFile;
    float m_fontSize = 12.0f;
    TextHAlignment m_align = TextHAlignment::Left;
    BlendFunc m_blend = BlendFunc::ALPHA;
    Texture2D* m_texture = nullptr;
    /// Text pixels per design unit of the rendered texture (crisp text on large windows).
    float m_pixelScale = 1.0f;
    /// The layout is known but the picture still has to reach a texture (no renderer yet).
    bool m_uploadPending = false;
};

}  // namespace qe
