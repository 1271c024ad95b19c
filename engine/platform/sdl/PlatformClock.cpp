/*
 * Measures seconds from the first call, which fixes the start, using SDL's performance counter.
 */
#include <SDL.h>

#include "Platform.h"

namespace qe::platform {

double monotonicSeconds() {
    static const Uint64 start = SDL_GetPerformanceCounter();
    static const double frequency = double(SDL_GetPerformanceFrequency());
    return double(SDL_GetPerformanceCounter() - start) / frequency;
}

}  // namespace qe::platform
