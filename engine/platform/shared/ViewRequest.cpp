/*
 * Holds one program-wide ViewRequest; a reference from getViewRequest shows whatever
 * setViewRequest last assigned.
 */
#include "Platform.h"

namespace qe::platform {

namespace {
ViewRequest& request() {
    static ViewRequest r;
    return r;
}
}  // namespace

void setViewRequest(const ViewRequest& r) {
    request() = r;
}

const ViewRequest& getViewRequest() {
    return request();
}

}  // namespace qe::platform
