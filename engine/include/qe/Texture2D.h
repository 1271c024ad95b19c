#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
    /// A texture that only holds the pixels of pictures placed in it (see createInPage), so
    /// that they draw in one batch. Its GL storage is made when the first of them is drawn.
    /// The result is autoreleased.
    static Texture2D* createPage(int width, int height);
    /// An image file's picture kept at (x, y) of a page, framed by a one-texel border that
    /// repeats its edge texels, so that sampling at its edges gives what clamping to its own
    /// edges would. It is a texture of its own in every other way (size, outlines, opacity,
    /// content): only its texels live in the page, at the texture coordinates getU and getV
    /// give. Its pixels are decoded and uploaded into the page when it is first drawn, like
    /// those of createFromFile. The page must hold width + 2 × height + 2 texels from
    /// (x - 1, y - 1); the picture retains it. The result is autoreleased, or nullptr for bad
    /// arguments.
    static Texture2D* createInPage(Texture2D* page, int x, int y, const std::string& path, int width,
                                   int height);
    ~Texture2D() override;

    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }
    /// Pixel size as a Size (one pixel = one design unit for pictures).
    Size getContentSize() const { return Size(float(m_width), float(m_height)); }
    /// The platform's texture handle (a GL name); 0 for none. A texture made from a file
    /// decodes and uploads its pixels here the first time. A picture in a page gives the
    /// page's name (once its pixels are there), so pictures of one page batch together.
    unsigned getName() const {
        if (m_pending) {
            loadPending();
        }
        return m_name;
    }
    /// The texture coordinate of a point x texels from the picture's left edge, and of one y
    /// texels from its top, in the GL texture that holds its texels.
    float getU(float x) const {
        return m_page == nullptr ? x / float(m_width) : (x + float(m_pageX)) / float(m_page->m_width);
    }
    float getV(float y) const {
        return m_page == nullptr ? y / float(m_height) : (y + float(m_pageY)) / float(m_page->m_height);
    }
    /// The page holding the picture's texels, or nullptr when it has a GL texture of its own.
    const Texture2D* getPage() const { return m_page; }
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
    /// Replaces the pixels; the size may change. A picture in a page leaves it for a GL
    /// texture of its own.
    void updatePixels(const uint8_t* rgba, int width, int height);

    /// Whether textures made from pixels (labels' text) keep a copy of them, so that they can
    /// be uploaded again after the GL context was lost (a browser's WebGL context can be); off
    /// by default, as a desktop context is never lost.
    static void setKeepsPixels(bool on);
    /// The file a texture made from pixels was decoded from: after a lost context it is
    /// decoded again from there, so no copy of its pixels is kept.
    void setSourceFile(const std::string& path);
    /// The GL context was lost and a new one is current: every texture forgets its GL name
    /// (gone with the old context, so not deleted) and makes it again when it is next drawn,
    /// from its file, from its page's pictures, or from its kept pixels.
    static void contextRestored();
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
    // Turns a texture made from a file or placed in a page into one with its own GL texture.
    void ownTexture();

    // Whether getName has work to do first: a file's pixels to decode, a page's storage to make.
    mutable bool m_pending = false;
    mutable unsigned m_name = 0;
    // A picture in a page: the page (retained) and where its top-left texel is.
    Texture2D* m_page = nullptr;
    int m_pageX = 0;
    int m_pageY = 0;
    mutable bool m_opaque = false;
    mutable bool m_white = false;
    mutable std::string m_pendingPath;
    // What the texels are made from again after a lost context: the file (pictures, and
    // pixel textures given setSourceFile), or a copy of the pixels (with setKeepsPixels).
    std::string m_source;
    std::vector<uint8_t> m_keptPixels;
    // A page: GL storage only, filled by the pictures placed in it.
    bool m_isPage = false;
    std::shared_ptr<const FrameOutlines> m_outlines;
    int m_width = 0;
    int m_height = 0;
    uint64_t m_contentVersion = 0;
};

}  // namespace qe
