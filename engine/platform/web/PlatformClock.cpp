#include <emscripten/emscripten.h>

#include "Platform.h"

namespace qe::platform {

double monotonicSeconds() {
    // The page's performance clock, in milliseconds since the page opened.
    static const double start = emscripten_get_now();
    return (emscripten_get_now() - start) / 1000.0;
}

}  // namespace qe::platform
