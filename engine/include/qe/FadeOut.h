#pragma once

#include "qe/FadeTo.h"

namespace qe {

/// Fades the node's opacity down to 0 from where it is.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);

private:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

}  // namespace qe
