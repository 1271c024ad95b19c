#pragma once

namespace qe {

/// Reference-counted base of every engine object that the scene graph shares.
///
/// A new object starts with one reference held by its creator. The usual pattern is
/// `auto* n = new Thing(); n->init(); n->autorelease();` — the autorelease pool releases that
/// first reference at the end of the frame, so the object lives on only if something (a parent
/// node, the director, a cache) retained it meanwhile.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    /// Drops one reference; deletes the object when none is left.
    void release();
    /// Hands the creator's reference to the current autorelease pool. Returns this.
    Ref* autorelease();
    unsigned getReferenceCount() const { return m_refCount; }

protected:
    Ref() = default;

private:
    unsigned m_refCount = 1;
};

}  // namespace qe
