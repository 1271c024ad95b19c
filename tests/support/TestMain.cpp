#include <cstdlib>

#include <gmock/gmock.h>

// Tests run the real engine headless: offscreen GL and a dummy audio device unless the
// environment asks for something else.
int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
