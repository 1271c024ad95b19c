/*
 * Queues screenshot requests and serves a whole batch from one framebuffer read. captureNextFrame
 * only stores the path and callback; afterDraw does the reading, writes the PNGs, then reports
 * each result to its callback and the trace.
 */
#include "qe/ScreenCapture.h"

#include <utility>

#include "Platform.h"
#include "qe/Log.h"
#include "qe/Trace.h"

namespace qe {

ScreenCapture& ScreenCapture::getInstance() {
    static ScreenCapture instance;
    return instance;
}

void ScreenCapture::captureNextFrame(const std::string& path, Callback callback) {
    m_pending.push_back(Request{path, std::move(callback)});
}

void ScreenCapture::afterDraw(int framebufferWidth, int framebufferHeight) {
    if (m_pending.empty()) {
        return;
    }
    // Call-backs may ask for more captures: those belong to the next frame.
    std::vector<Request> requests;
    requests.swap(m_pending);

    platform::Image frame;
    const bool read = platform::readFramebuffer(framebufferWidth, framebufferHeight, frame);
    if (!read) {
        log("capture: cannot read the framebuffer (%d x %d)", framebufferWidth, framebufferHeight);
    }
    // Entries stay 0 when the read failed, so callbacks still run, with ok false.
    std::vector<char> saved(requests.size(), 0);
    for (std::size_t i = 0; i < requests.size(); ++i) {
        saved[i] = read && platform::savePng(requests[i].path, frame);
        if (read && !saved[i]) {
            log("capture: cannot write %s", requests[i].path.c_str());
        }
    }
    // A second loop, so that by the first callback every file of this batch has been written or
    // has failed.
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const bool ok = saved[i] != 0;
        if (requests[i].callback) {
            requests[i].callback(ok, requests[i].path);
        }
        Trace::getInstance().emit(
            "capture", {{"path", Trace::str(requests[i].path)}, {"ok", Trace::boolean(ok)}});
    }
}

}  // namespace qe
