#include "qe/AutoreleasePool.h"

#include <algorithm>

#include "qe/Ref.h"

namespace qe {

AutoreleasePool& AutoreleasePool::getInstance() {
    // Never destroyed: objects still pooled at exit stay reachable instead of dangling.
    static AutoreleasePool* pool = new AutoreleasePool();
    return *pool;
}

void AutoreleasePool::addObject(Ref* object) {
    if (object != nullptr) {
        m_objects.push_back(object);
    }
}

void AutoreleasePool::clear() {
    // A destructor may autorelease new objects; they are released in the next round.
    while (!m_objects.empty()) {
        m_draining.swap(m_objects);
        for (Ref* object : m_draining) {
            object->release();
        }
        m_draining.clear();
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

}  // namespace qe
