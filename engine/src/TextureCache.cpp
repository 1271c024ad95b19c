#include "qe/TextureCache.h"

#include "Platform.h"
#include "qe/FileUtils.h"
#include "qe/FrameOutlines.h"
#include "qe/Log.h"
#include "qe/Texture2D.h"

namespace qe {

TextureCache& TextureCache::getInstance() {
    static TextureCache* cache = new TextureCache();
    return *cache;
}

Texture2D* TextureCache::addImage(const std::string& fileName) {
    auto found = m_textures.find(fileName);
    if (found != m_textures.end()) {
        return found->second;
    }
    if (m_failed.count(fileName) != 0) {
        return nullptr;  // already reported
    }
    const std::string path = FileUtils::getInstance().fullPathForFilename(fileName);
    if (path.empty()) {
        log("texture cache: missing image \"%s\"", fileName.c_str());
        m_failed.insert(fileName);
        return nullptr;
    }
    int width = 0;
    int height = 0;
    if (m_decodeOnFirstDraw && platform::readImageSize(path, width, height)) {
        Texture2D* pending = Texture2D::createFromFile(path, width, height);
        pending->setOutlines(outlinesFor(fileName));
        pending->retain();
        m_textures.emplace(fileName, pending);
        return pending;
    }
    platform::Image image;
    if (!platform::decodeImage(path, image)) {
        log("texture cache: cannot decode \"%s\"", path.c_str());
        m_failed.insert(fileName);
        return nullptr;
    }
    ++m_decodeCount;
    Texture2D* texture = Texture2D::createWithPixels(image.rgba.data(), image.width, image.height);
    if (texture == nullptr) {
        // No GL context: the upload failure is logged by the texture; the name is not
        // remembered as bad, so a later call with a context succeeds.
        return nullptr;
    }
    texture->setOutlines(outlinesFor(fileName));
    texture->retain();
    m_textures.emplace(fileName, texture);
    return texture;
}

std::shared_ptr<const FrameOutlines> TextureCache::outlinesFor(const std::string& fileName) {
    const FileUtils& files = FileUtils::getInstance();
    if (!m_outlinesRead || m_outlinesFolder != files.getResourceDirectory()) {
        m_outlinesRead = true;
        m_outlinesFolder = files.getResourceDirectory();
        m_outlines.clear();
        std::string text;
        const std::string path = files.fullPathForFilename(kOutlinesFile);
        if (!path.empty() && files.readFile(path, text)) {
            int skipped = 0;
            m_outlines = FrameOutlines::parse(text, &skipped);
            if (skipped > 0) {
                log("texture cache: %d unreadable line(s) in \"%s\"", skipped, path.c_str());
            }
        }
    }
    auto found = m_outlines.find(fileName);
    return found != m_outlines.end() ? found->second : nullptr;
}

int TextureCache::getDecodeCount() const { return m_decodeCount + Texture2D::getPendingDecodeCount(); }

bool TextureCache::decodeOnePending() {
    for (auto& entry : m_textures) {
        if (entry.second->isPending()) {
            entry.second->getName();
            return true;
        }
    }
    return false;
}

Texture2D* TextureCache::getTextureForKey(const std::string& fileName) const {
    auto it = m_textures.find(fileName);
    return it != m_textures.end() ? it->second : nullptr;
}

void TextureCache::removeAllTextures() {
    std::unordered_map<std::string, Texture2D*> textures;
    textures.swap(m_textures);
    for (auto& entry : textures) {
        entry.second->release();
    }
    m_failed.clear();
}

}  // namespace qe
