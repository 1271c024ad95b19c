#pragma once

#include <cstddef>

#include <string>
#include <unordered_map>

namespace qe {

class SpriteFrame;

/// Sprite frames by global name. Frames stay cached for the life of the process.
class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();

    /// Retains the frame under the name, replacing (and releasing) an earlier one.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    /// The frame cached under name, or nullptr.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const;
    std::size_t size() const { return m_frames.size(); }
    void removeAllSpriteFrames();

private:
    SpriteFrameCache() = default;

    std::unordered_map<std::string, SpriteFrame*> m_frames;
};

}  // namespace qe
