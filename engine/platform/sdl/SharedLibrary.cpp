/*
 * Loads a shared library on demand and looks up its symbols; open() must come first, since
 * symbol() finds nothing without a handle.
 */
#include "SharedLibrary.h"

#include <SDL.h>

#include "qe/Log.h"

namespace qe::platform {

bool SharedLibrary::open() {
    if (!m_tried) {
        // Set before loading, so a failure is neither retried nor logged again.
        m_tried = true;
        m_handle = SDL_LoadObject(m_soname);
        if (m_handle == nullptr) {
            log("cannot load %s: %s", m_soname, SDL_GetError());
        }
    }
    return m_handle != nullptr;
}

void* SharedLibrary::symbol(const char* name) {
    void* found = m_handle != nullptr ? SDL_LoadFunction(m_handle, name) : nullptr;
    if (found == nullptr) {
        log("%s has no %s", m_soname, name);
    }
    return found;
}

}  // namespace qe::platform
