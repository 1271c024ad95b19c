#pragma once

#include "qe/Vec2.h"

namespace qe {

/// A 2-D affine transform:
///   x' = a·x + c·y + tx
///   y' = b·x + d·y + ty
struct Transform {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    static constexpr Transform identity() { return {}; }

    constexpr Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

    /// (*this) ∘ inner: first inner, then this. parentToWorld * nodeToParent = nodeToWorld.
    constexpr Transform operator*(const Transform& in) const {
        return {a * in.a + c * in.b,  b * in.a + d * in.b,  a * in.c + c * in.d,
                b * in.c + d * in.d,  a * in.tx + c * in.ty + tx, b * in.tx + d * in.ty + ty};
    }

    Transform inverse() const {
        const float det = a * d - b * c;
        if (det == 0.0f) {
            return {};
        }
        const float inv = 1.0f / det;
        Transform r;
        r.a = d * inv;
        r.b = -b * inv;
        r.c = -c * inv;
        r.d = a * inv;
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        return r;
    }
};

}  // namespace qe
