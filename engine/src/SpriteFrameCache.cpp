/*
 * Finds sprite frames by name, holding a reference on each until it is replaced or the cache is
 * emptied.
 */
#include "qe/SpriteFrameCache.h"

#include "qe/SpriteFrame.h"

namespace qe {

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache* cache = new SpriteFrameCache();
    return *cache;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame == nullptr) {
        return;
    }
    // Retained before the old one is released, so adding the same frame again under its name
    // cannot free it.
    frame->retain();
    auto [it, inserted] = m_frames.emplace(name, frame);
    if (!inserted) {
        SpriteFrame* old = it->second;
        it->second = frame;
        old->release();
    }
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = m_frames.find(name);
    return it != m_frames.end() ? it->second : nullptr;
}

bool SpriteFrameCache::hasSpriteFrame(const std::string& name) const { return m_frames.count(name) != 0; }

void SpriteFrameCache::removeAllSpriteFrames() {
    std::unordered_map<std::string, SpriteFrame*> frames;
    // The member map is empty before the first release, so nothing a release sets off can disturb
    // the loop.
    frames.swap(m_frames);
    for (auto& entry : frames) {
        entry.second->release();
    }
}

}  // namespace qe
