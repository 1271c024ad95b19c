#pragma once

#include <cstddef>

#include <vector>

namespace qe {

class Ref;

/// Holds references handed over with Ref::autorelease until the end of the frame.
class AutoreleasePool {
public:
    static AutoreleasePool& getInstance();

    void addObject(Ref* object);
    /// Releases every object added since the last clear (the director calls it once per frame).
    void clear();
    bool contains(const Ref* object) const;
    std::size_t size() const { return m_objects.size(); }

private:
    std::vector<Ref*> m_objects;
    std::vector<Ref*> m_draining;
};

}  // namespace qe
