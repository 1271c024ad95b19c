#pragma once

#include "qe/FadeTo.h"

namespace qe {

/// Fades the node's opacity up to 255 from where it is.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);

private:
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

}  // namespace qe
