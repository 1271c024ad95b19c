#include <cstdlib>
#include <string>

#include <gmock/gmock.h>

#include "Platform.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's record of dynamically loaded thread-local blocks goes wrong for the GL
// driver's, and the leak checker's tracer then crashes at exit; the blocks stay reachable
// through each thread's own table without it. Locals are also kept alive after their function
// returns, so a node that outlives a test body and writes through a pointer to one of its
// locals is caught. The environment's ASAN_OPTIONS still win.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0:detect_stack_use_after_return=1";
}
#endif

// Tests run the real engine headless: offscreen GL and a dummy audio device unless the
// environment asks for something else. They get a home of their own in the build folder, so
// none reads or writes the user's (settings, pictures, the shader cache), nor do the runs of
// the executable they start.
int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string home = QUINTAVO_BINARY_DIR "/test-home";
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    testing::InitGoogleMock(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // The GL driver's threads end with the context, before the leak checker looks at the
    // process at exit: it then has one thread to stop instead of a driver's worth.
    qe::platform::shutdownEngine();
    return result;
}
