#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "qe/Ref.h"
#include "qe/Size.h"

namespace qe {

/// A GL texture holding an RGBA8 picture (straight alpha). Textures are made by the texture
/// cache (files) or by labels (rendered text); the GL name is released with the object.
class FrameOutlines;

class Texture2D : public Ref {
public:
    /// Uploads width × height RGBA8 pixels, rows from the top. Returns nullptr (and logs) when
    /// no GL context is current, unless sizes only are kept. The result is autoreleased.
    static Texture2D* createWithPixels(const uint8_t* rgba, int width, int height);
    /// A texture of an image file whose size is known but whose pixels are decoded and
    /// uploaded only when the texture is first drawn (its GL name first asked for). Needs no
    /// GL context until then. The result is autoreleased.
    static Texture2D* createFromFile(const std::string& path, int width, int height);
    ~Texture2D() override;

    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }
    /// Pixel size as a Size (one pixel = one design unit for pictures).
    Size getContentSize() const { return Size(float(m_width), float(m_height)); }
    /// The platform's texture handle (a GL name); 0 for none. A texture made from a file
    /// decodes and uploads its pixels here the first time.
    unsigned getName() const {
        if (!m_pendingPath.empty()) {
            loadPending();
        }
        return m_name;
    }
    /// True when every pixel is fully opaque (known once the pixels are uploaded).
    bool isOpaque() const { return m_opaque; }
    /// True when every pixel is opaque white (known once the pixels are uploaded): drawn like
    /// a solid colour.
    bool isWhite() const { return m_white; }
    /// Whether the pixels of a texture made from a file are still to be decoded.
    bool isPending() const { return !m_pendingPath.empty(); }
    /// How many pending textures decoded their file so far.
    static int getPendingDecodeCount();
    /// For a run without a GL context that never draws: textures keep their size and nothing
    /// else (no pixels, no GL name), so what is laid out by picture sizes stays the same.
    static void setSizesOnly(bool on);
    /// Replaces the pixels; the size may change.
    void updatePixels(const uint8_t* rgba, int width, int height);
    /// Names the texture's content: no two textures made in a run, nor two contents of one
    /// texture (after updatePixels), share a number. A picture's decoding on first draw is no
    /// change of content.
    uint64_t getContentVersion() const { return m_contentVersion; }
    /// The outlines of the file's frames (see FrameOutlines), or nullptr; the texture cache
    /// sets them once, when it makes the texture.
    void setOutlines(std::shared_ptr<const FrameOutlines> outlines) { m_outlines = std::move(outlines); }
    const FrameOutlines* getOutlines() const { return m_outlines.get(); }

private:
    Texture2D();
    void loadPending() const;

    mutable unsigned m_name = 0;
    mutable bool m_opaque = false;
    mutable bool m_white = false;
    mutable std::string m_pendingPath;
    std::shared_ptr<const FrameOutlines> m_outlines;
    int m_width = 0;
    int m_height = 0;
    uint64_t m_contentVersion = 0;
};

}  // namespace qe
