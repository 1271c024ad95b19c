#pragma once

#include "qe/Node.h"

namespace qe {

/// The root of a screen's tree. Its content size is the design size; the director retains
/// the running scene.
class Scene : public Node {
public:
    static Scene* create();
    Scene();
    bool init() override;
};

}  // namespace qe
