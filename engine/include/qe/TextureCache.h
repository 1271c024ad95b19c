#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace qe {

class FrameOutlines;
class Texture2D;

/// One texture per file name, decoded once. Each texture gets its file's frame outlines, read
/// from the resource folder's outlines file (kOutlinesFile) when the first texture is made.
class TextureCache {
public:
    static constexpr const char* kOutlinesFile = "outlines.txt";

    static TextureCache& getInstance();

    /// The texture of an image file found by the asset lookup (PNG or JPEG). A file that is
    /// missing or cannot be decoded gives nullptr; that is logged once per name.
    Texture2D* addImage(const std::string& fileName);
    Texture2D* getTextureForKey(const std::string& fileName) const;
    /// How many files were decoded so far (each name at most once).
    int getDecodeCount() const;
    /// When on, addImage reads only the file's size and the pixels are decoded when the
    /// texture is first drawn (or by decodeOnePending), so what is never drawn is never
    /// decoded: a run that draws no frames, and the start before the first frame, skip the
    /// work. Off by default (every picture decoded in addImage).
    void setDecodeOnFirstDraw(bool on) { m_decodeOnFirstDraw = on; }
    bool isDecodeOnFirstDraw() const { return m_decodeOnFirstDraw; }
    /// Decodes one texture still waiting for its first draw; false when none waits.
    bool decodeOnePending();
    /// Pictures that are drawn together (a screen's bands and buttons) can keep their texels
    /// in one GL texture, a page, so that they go out in one draw call instead of one each.
    /// This names such a group before any of its files is asked for: the first addImage of one
    /// of them reads the sizes of all of them from their headers and places them side by side
    /// in a page made for them (see Texture2D::createInPage). Each file still has its own
    /// texture: its size, outlines and rectangles stay those of the file, and its pixels are
    /// decoded when it is first drawn (or in addImage, as for any picture, when decoding is
    /// not put off). Files already asked for, in an earlier group, or whose header cannot be
    /// read keep a texture of their own. A group outlives removeAllTextures.
    void packTogether(const std::vector<std::string>& fileNames);
    /// Releases every texture (the director calls it when the app ends).
    void removeAllTextures();

private:
    TextureCache() = default;
    // The outlines of a file's frames, read from the current resource folder's outlines file.
    std::shared_ptr<const FrameOutlines> outlinesFor(const std::string& fileName);
    // Lays out the page of the group that names the file, unless that was done already.
    void placeGroupOf(const std::string& fileName);

    // Where a file of a group goes: its page (retained in m_pages), its top-left texel there
    // and its size.
    struct Place {
        Texture2D* page = nullptr;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    struct Group {
        std::vector<std::string> files;
        bool placed = false;
    };

    std::unordered_map<std::string, Texture2D*> m_textures;
    std::unordered_set<std::string> m_failed;
    std::vector<Group> m_groups;
    std::unordered_map<std::string, Place> m_places;
    std::vector<Texture2D*> m_pages;
    int m_decodeCount = 0;
    bool m_decodeOnFirstDraw = false;
    std::map<std::string, std::shared_ptr<const FrameOutlines>> m_outlines;
    std::string m_outlinesFolder;
    bool m_outlinesRead = false;
};

}  // namespace qe
