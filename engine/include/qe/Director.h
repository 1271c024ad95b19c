#pragma once

#include <cstdint>

#include "qe/Color.h"
#include "qe/DrawList.h"
#include "qe/Size.h"
#include "qe/Vec2.h"

namespace qe {

class GLView;
class Letterbox;
class Renderer;
class Scene;

/// Runs the frame loop: the running scene, the view, the frame interval, and the order of one
/// frame:
///   1. queued input (touch batches and keys) is dispatched;
///   2. the scheduler: per-frame updates, then actions (dt × time scale);
///   3. a scene set by replaceScene since the last frame becomes the running one (the old one
///      is cleaned up and released with everything under it);
///   4. the running scene is drawn, captures are written, the view presents the frame;
///   5. the autorelease pool is drained; settings written during the frame reach the disk; the
///      audio player's frame ends (starts of one effect within a frame play as one voice).
class Director {
public:
    static Director& getInstance();

    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return m_view; }
    Renderer* getRenderer() const { return m_renderer; }

    /// Design size (= visible size with exact fit) and origin. Without a view (or before its
    /// design resolution is set) the design size is 540 × 960.
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    void setAnimationInterval(double seconds) { m_interval = seconds; }
    double getAnimationInterval() const { return m_interval; }

    /// The first scene, or the next one: takes effect in step 3 of the next frame. A scene
    /// still waiting when another one (or the running one) is asked for is cleaned up and
    /// released without ever running.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return m_running; }

    /// The frame loop pauses (no updates, no drawing) while stopped.
    void stopAnimation() { m_animating = false; }
    void startAnimation() { m_animating = true; }
    bool isAnimating() const { return m_animating; }

    /// Asks the host to end the main loop after this frame.
    void end() { m_endRequested = true; }
    bool isEndRequested() const { return m_endRequested; }

    /// One frame of dt seconds (the host calls it). Does nothing while stopped.
    void mainLoop(float dt);
    /// The frame counter, counted from 0 (the first frame the app draws). During mainLoop it is
    /// the number of the frame being run (the trace's "frame" and the input scripts' FRAME);
    /// between frames it is the number of frames run so far, which is also the next frame's.
    uint64_t getTotalFrames() const { return m_frames; }
    /// Seconds of game time run so far (sum of dt).
    double getTotalTime() const { return m_totalTime; }

    void setClearColor(const Color4F& color) { m_clearColor = color; }
    const Color4F& getClearColor() const { return m_clearColor; }

    /// Whether mainLoop draws the scene (on by default). A frame run without drawing is updated
    /// exactly like a drawn one; the host switches drawing off for frames nobody looks at.
    void setDrawingEnabled(bool on) { m_drawing = on; }
    bool isDrawingEnabled() const { return m_drawing; }

    /// Whether a frame whose draw list (everything it would hand the renderer, its size and
    /// clear colour included) equals the last drawn frame's is left undrawn and unswapped, the
    /// last frame staying on screen (off by default; the hosts turn it on). A frame a screen
    /// capture waits for is always drawn.
    void setSkipsUnchangedFrames(bool on);
    /// The next frame is drawn whatever its draw list: what is on screen was lost (the window
    /// was exposed) or the GL state was changed from outside.
    void invalidateFrame() { m_drawnListValid = false; }
    /// The view's GL context was lost and is back (a browser's WebGL context): the renderer's
    /// objects and every texture are made again, and the next frame is drawn.
    void graphicsContextRestored();
    /// Frames drawn and put on screen so far, and frames left undrawn because nothing changed.
    uint64_t getDrawnFrames() const { return m_drawnFrames; }
    uint64_t getUnchangedFrames() const { return m_unchangedFrames; }

    /// Back to the state before the first frame, keeping the view, the renderer and the caches:
    /// the scenes are cleaned up and released, every action, update, listener and queued input
    /// goes, the pool is drained, the frame counter, game time and time scale start again.
    void reset();
    /// reset(), then the caches, the renderer and the view are released too (called once by the
    /// host at shutdown).
    void shutdown();

private:
    Director() = default;
    void setNextScene();
    /// Cleans up and releases a scene asked for that will not run.
    void dropNextScene();
    void drawScene();
    /// Records the frame's draw list; true when it differs from the last drawn frame's.
    bool frameChanged(const Letterbox& area, const Size& frame);

    GLView* m_view = nullptr;
    Renderer* m_renderer = nullptr;
    Scene* m_running = nullptr;
    Scene* m_next = nullptr;
    double m_interval = 1.0 / 60.0;
    bool m_animating = true;
    bool m_endRequested = false;
    bool m_drawing = true;
    uint64_t m_frames = 0;
    double m_totalTime = 0.0;
    Color4F m_clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    bool m_skipUnchanged = false;
    DrawList m_drawList;
    DrawList m_drawnList;
    bool m_drawnListValid = false;
    uint64_t m_drawnFrames = 0;
    uint64_t m_unchangedFrames = 0;
};

}  // namespace qe
