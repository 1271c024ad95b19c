#pragma once

// Shared by the game's benchmarks, one executable each: a count of heap allocations (the
// replaced global operator new; include this header in exactly one file of a benchmark) and the
// headless engine at 540 x 960 with the game's resources and a fresh settings folder.
//
// With GAME_BENCH_TRAP set, a benchmark that sets g_trap around a measured frame prints the
// call stack of every allocation in it, to find out who still allocates.

#include <execinfo.h>
#include <stdlib.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "../engine/platform/Platform.h"
#include "qe/Director.h"
#include "qe/FileUtils.h"
#include "qe/GLView.h"
#include "qe/Settings.h"

namespace bench {
inline std::size_t g_allocations = 0;
inline bool g_trap = false;

inline bool trapWanted() { return std::getenv("GAME_BENCH_TRAP") != nullptr; }

/// The offscreen engine the game's benchmarks run on; false when no GL view can be made.
inline bool engineUp(const char* title, const char* settingsPattern)
{
    static bool up = [&] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        qe::platform::ViewRequest request;
        request.width = 540;
        request.height = 960;
        request.headless = true;
        qe::platform::setViewRequest(request);
        qe::FileUtils::getInstance().setResourceDirectory(QUINTAVO_SOURCE_DIR "/Resources");
        char dir[64];
        std::snprintf(dir, sizeof dir, "%s", settingsPattern);
        if (mkdtemp(dir) != nullptr) {
            qe::Settings::getInstance().open(dir);
        }
        qe::GLView* view = qe::GLView::create(title, qe::GLContextAttrs());
        if (view == nullptr) {
            return false;
        }
        view->setDesignResolutionSize(540.0f, 960.0f, qe::ResolutionPolicy::ExactFit);
        qe::Director::getInstance().setOpenGLView(view);
        return true;
    }();
    return up;
}
}  // namespace bench

// The replaced operators pair malloc with free themselves; GCC cannot see that and warns. The
// warning is silenced for these definitions only.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size)
{
    ++bench::g_allocations;
    if (bench::g_trap) {
        bench::g_trap = false;
        void* frames[32];
        backtrace_symbols_fd(frames, backtrace(frames, 32), 2);
        bench::g_trap = true;
    }
    if (void* p = std::malloc(size != 0 ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
