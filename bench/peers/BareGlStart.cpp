// The floor of a headless start: what an SDL2 program pays to show one frame through the same
// path as the game's headless run (SDL's offscreen driver, an EGL surface, a GLES 2 context),
// with nothing of its own. It clears once, reads one pixel back so the frame is finished, and
// exits at once, leaving the context, the window and the driver to the process's exit as the
// game does. scripts/startup.sh times it beside `quintavo --headless --mute --frames 1`.
//
//   BareGlStart [WIDTH HEIGHT]   prints nothing; exit status 0 when the pixel read back is the
//                                clear colour

#include <GLES2/gl2.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const int width = argc > 2 ? std::atoi(argv[1]) : 540;
    const int height = argc > 2 ? std::atoi(argv[2]) : 960;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "BareGlStart: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow("bare", 0, 0, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr) {
        std::fprintf(stderr, "BareGlStart: %s\n", SDL_GetError());
        return 1;
    }
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {0, 0, 0, 0};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    const bool cleared = pixel[0] == 0 && pixel[1] == 255 && pixel[2] == 0;
    std::fflush(nullptr);
    std::_Exit(cleared ? 0 : 1);
}
