#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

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
    /// Releases every texture (the director calls it when the app ends).
    void removeAllTextures();

private:
    TextureCache() = default;
    // The outlines of a file's frames, read from the current resource folder's outlines file.
    std::shared_ptr<const FrameOutlines> outlinesFor(const std::string& fileName);

    std::unordered_map<std::string, Texture2D*> m_textures;
    std::unordered_set<std::string> m_failed;
    int m_decodeCount = 0;
    bool m_decodeOnFirstDraw = false;
    std::map<std::string, std::shared_ptr<const FrameOutlines>> m_outlines;
    std::string m_outlinesFolder;
    bool m_outlinesRead = false;
};

}  // namespace qe
