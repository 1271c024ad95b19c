#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qe {

/// Saves drawn frames as PNG files.
class ScreenCapture {
public:
    using Callback = std::function<void(bool success, const std::string& path)>;

    static ScreenCapture& getInstance();

    /// Saves the next drawn frame to path, then calls back on the main thread (in the same
    /// frame, after drawing) with the outcome.
    void captureNextFrame(const std::string& path, Callback callback);
    /// Called by the director after drawing a frame.
    void afterDraw(int framebufferWidth, int framebufferHeight);
    bool hasPending() const { return !m_pending.empty(); }

private:
    ScreenCapture() = default;
    struct Request {
        std::string path;
        Callback callback;
    };
    std::vector<Request> m_pending;
};

}  // namespace qe
