/*
 * Counts references inside the object itself: the release that brings the count to zero deletes
 * it, and autorelease hands it to the pool.
 */
#include "qe/Ref.h"

#include <cassert>

#include "qe/AutoreleasePool.h"

namespace qe {

Ref::~Ref() = default;

void Ref::retain() {
    assert(m_refCount > 0 && "retain on a released object");
    ++m_refCount;
}

void Ref::release() {
    assert(m_refCount > 0 && "release on a released object");
    if (--m_refCount == 0) {
        delete this;
    }
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

}  // namespace qe
