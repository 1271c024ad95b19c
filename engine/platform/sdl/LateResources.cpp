#include "qe/LateResources.h"

// The desktop has its whole resource folder from the start: nothing arrives late, and a call
// waiting for a stage runs at once.

namespace qe {

LateResources& LateResources::getInstance() {
    static LateResources resources;
    return resources;
}

bool LateResources::isArriving(const std::string& /*path*/) const { return false; }

bool LateResources::arrivingImageSize(const std::string& /*path*/, int& /*width*/, int& /*height*/) const {
    return false;
}

bool LateResources::hasArrived(int /*stage*/) const { return true; }

bool LateResources::isComplete() const { return true; }

void LateResources::whenArrived(int /*stage*/, std::function<void()> then) { then(); }

void LateResources::runArrived() {}

}  // namespace qe
