#pragma once

// The engine's private seam to the platform: everything below is implemented under
// engine/platform/sdl with SDL2, SDL2_image, SDL2_ttf and OpenGL ES 2.0, and under
// engine/platform/web with emscripten and the browser (the GL parts both share live in
// engine/platform/gles, the plain C++ ones in engine/platform/shared). Engine core code
// (engine/src) calls only these functions and the public classes whose GL or SDL parts live
// there (Renderer, Texture2D, GLView, FileUtils, AudioPlayer, ScreenCapture, runApplication).

#include <cstdint>
#include <string>
#include <vector>

#include "qe/Label.h"

namespace qe::platform {

/// An RGBA8 picture, straight alpha, rows from the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

/// Decodes a PNG or JPEG file. False (nothing logged) when it is missing or broken.
bool decodeImage(const std::string& path, Image& out);

/// Reads a PNG's or a baseline/progressive JPEG's size from its header, without decoding it.
/// False when the file is missing or its header is not one of those.
bool readImageSize(const std::string& path, int& width, int& height);

/// Renders text (UTF-8, line feeds start new lines) in white with the font at the given pixel
/// size; lines aligned as asked. An empty text gives a 0 × 0 image and true. False when the
/// font cannot be opened. Fonts are opened once per (file, size).
bool renderText(const std::string& fontPath, int pixelSize, const std::string& text,
                TextHAlignment align, Image& out);

/// Saves an image as PNG. False when the file cannot be written.
bool savePng(const std::string& path, const Image& image);

/// Reads the current framebuffer (after drawing) into an image, rows from the top.
bool readFramebuffer(int width, int height, Image& out);

/// A file was written or renamed (the name it had and the one it got both come here). The web
/// keeps the user's files in the browser's storage and saves them from here; the desktop's are
/// on disk already.
void fileChanged(const std::string& path);

/// Monotonic seconds since an arbitrary start (the wall clock for frame times).
double monotonicSeconds();

/// What the host asks of the view that GLView::create opens. The desktop host sets it from the
/// command line before the game creates its view.
struct ViewRequest {
    /// Window (or offscreen surface) size in pixels.
    int width = 540;
    int height = 960;
    /// Offscreen GL surface, no display needed.
    bool headless = false;
    /// Windowed only: shrink the size, keeping its aspect ratio, until it fits the display.
    bool fitToDisplay = false;
    /// Windowed only: the window stays hidden until the host shows it (after giving it the
    /// size it had in the last run).
    bool startHidden = false;
    /// Headless only: a run that will never draw (fast, no screenshots) gets a view of the
    /// size asked for without a GL context, skipping the driver's start-up.
    bool withoutContext = false;
};

/// Text input turned on or off (TextInput): the desktop's window starts or stops the system's
/// text input; a headless run and the page only note it (their hosts read TextInput).
void setTextInput(bool on);

void setViewRequest(const ViewRequest& request);
const ViewRequest& getViewRequest();

/// Ends what the engine started, in order: settings written, scenes and pictures released, the
/// renderer and the view (the GL context, whose driver threads end with it) closed, audio and
/// trace closed, SDL shut down. For the end of a process; safe when nothing was started.
void shutdownEngine();

}  // namespace qe::platform
