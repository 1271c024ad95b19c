#include "qe/Director.h"

#include <cxxabi.h>

#include <chrono>

#include <cstdlib>
#include <string>
#include <typeinfo>

#include "qe/ActionManager.h"
#include "qe/AudioPlayer.h"
#include "qe/AutoreleasePool.h"
#include "qe/EventDispatcher.h"
#include "qe/GLView.h"
#include "qe/InputQueue.h"
#include "qe/Log.h"
#include "qe/Renderer.h"
#include "qe/Scene.h"
#include "qe/Scheduler.h"
#include "qe/ScreenCapture.h"
#include "qe/Settings.h"
#include "qe/SpriteFrameCache.h"
#include "qe/Texture2D.h"
#include "qe/TextureCache.h"
#include "qe/Trace.h"
#include "qe/Transform.h"

namespace qe {

namespace {

constexpr Size kDefaultDesignSize{540.0f, 960.0f};

// The class name of the scene without namespaces, e.g. "MenuGame".
std::string className(const Scene& scene) {
    const char* mangled = typeid(scene).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled != nullptr) ? demangled : mangled;
    std::free(demangled);
    const auto colons = name.rfind("::");
    if (colons != std::string::npos) {
        name.erase(0, colons + 2);
    }
    return name;
}

}  // namespace

Director& Director::getInstance() {
    static Director* director = new Director();
    return *director;
}

void Director::setOpenGLView(GLView* view) {
    if (view == m_view) {
        return;
    }
    if (view != nullptr) {
        view->retain();
    }
    if (m_view != nullptr) {
        m_view->release();
    }
    m_view = view;
    if (m_view != nullptr && m_renderer == nullptr && m_view->hasContext()) {
        m_renderer = new Renderer();
        if (!m_renderer->initGL()) {
            log("director: the renderer could not start; nothing will be drawn");
            delete m_renderer;
            m_renderer = nullptr;
        }
    }
}

void Director::graphicsContextRestored() {
    Texture2D::contextRestored();
    if (m_renderer != nullptr) {
        m_renderer->forgetContext();
        if (!m_renderer->initGL()) {
            log("director: the renderer could not start again; nothing will be drawn");
        }
    }
    invalidateFrame();
}

Size Director::getWinSize() const {
    if (m_view != nullptr) {
        const Size design = m_view->getDesignResolutionSize();
        if (design.width > 0.0f && design.height > 0.0f) {
            return design;
        }
    }
    return kDefaultDesignSize;
}

Size Director::getVisibleSize() const { return getWinSize(); }

Vec2 Director::getVisibleOrigin() const { return Vec2(0.0f, 0.0f); }

void Director::runWithScene(Scene* scene) { replaceScene(scene); }

void Director::replaceScene(Scene* scene) {
    if (scene == nullptr || scene == m_next) {
        return;
    }
    if (scene == m_running) {
        // Asking for the scene that already runs cancels a pending switch.
        dropNextScene();
        return;
    }
    scene->retain();
    dropNextScene();  // a scene asked for earlier in the same frame never runs
    m_next = scene;
}

void Director::dropNextScene() {
    if (m_next == nullptr) {
        return;
    }
    // Cleaned up like a scene that ran: its actions and updates would keep it alive and busy.
    Scene* dropped = m_next;
    m_next = nullptr;
    dropped->cleanup();
    dropped->release();
}

void Director::setNextScene() {
    Scene* old = m_running;
    m_running = m_next;
    m_next = nullptr;
    if (old != nullptr) {
        old->onExit();
        old->cleanup();
    }
    if (m_running != nullptr) {
        m_running->onEnter();
        Trace& trace = Trace::getInstance();
        if (trace.isOpen()) {
            trace.emit("scene", {{"name", Trace::str(className(*m_running))}});
        }
    }
    if (old != nullptr) {
        old->release();  // frees the old tree unless someone else still holds it
    }
}

namespace {

double wallSeconds() {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

void Director::setSkipsUnchangedFrames(bool on) {
    m_skipUnchanged = on;
    m_drawnListValid = false;
}

bool Director::frameChanged(const Letterbox& area, const Size& frame) {
    m_drawList.clear();
    m_drawList.add(frame);
    m_drawList.add(area.getX());
    m_drawList.add(area.getY());
    m_drawList.add(area.getWidth());
    m_drawList.add(area.getHeight());
    m_drawList.add(getWinSize());
    m_drawList.add(m_clearColor);
    if (m_running != nullptr) {
        m_renderer->setRecording(&m_drawList);
        m_running->visit(*m_renderer, Transform::identity(), 255, Color3B::WHITE);
        m_renderer->setRecording(nullptr);
    }
    const bool changed = !m_drawnListValid || m_drawList != m_drawnList;
    if (changed) {
        m_drawnList.swap(m_drawList);
        m_drawnListValid = true;
    }
    return changed;
}

void Director::drawScene() {
    const Size frame = m_view->getFrameSize();
    const int width = int(frame.width);
    const int height = int(frame.height);
    const Letterbox area = m_view->getLetterbox();
    // The walk that records the draw list costs a fraction of drawing it; the previous frame
    // stays on screen (the window's front buffer, the offscreen surface's only one).
    if (m_skipUnchanged && !frameChanged(area, frame) && !ScreenCapture::getInstance().hasPending()) {
        ++m_unchangedFrames;
        return;
    }
    ++m_drawnFrames;
    m_renderer->beginFrame(area, getWinSize(), m_clearColor);
    if (m_running != nullptr) {
        m_running->visit(*m_renderer, Transform::identity(), 255, Color3B::WHITE);
    }
    m_renderer->endFrame();
    ScreenCapture::getInstance().afterDraw(width, height);
    m_view->swapBuffers();
}

void Director::mainLoop(float dt) {
    if (!m_animating) {
        return;
    }
    InputQueue::getInstance().dispatchAll();
    Scheduler::getInstance().update(dt);
    if (m_next != nullptr) {
        setNextScene();
    }
    if (m_drawing && m_view != nullptr && m_renderer != nullptr) {
        drawScene();
    }
    AutoreleasePool::getInstance().clear();
    m_totalTime += double(dt);
    // The settings reach the disk about once a second of real time: a fast run covers game
    // seconds in milliseconds, and syncing per game second would sync the file every few frames.
    Settings::getInstance().endFrame(wallSeconds());
    AudioPlayer::getInstance().endFrame();
    ++m_frames;
}

void Director::reset() {
    if (m_running != nullptr) {
        m_running->onExit();
        m_running->cleanup();
        m_running->release();
        m_running = nullptr;
    }
    dropNextScene();
    InputQueue::getInstance().clear();
    ActionManager::getInstance().removeAllActions();
    Scheduler::getInstance().unscheduleAll();
    EventDispatcher::getInstance().removeAllEventListeners();
    AutoreleasePool::getInstance().clear();
    Scheduler::getInstance().setTimeScale(1.0f);
    m_animating = true;
    m_endRequested = false;
    m_frames = 0;
    m_totalTime = 0.0;
}

void Director::shutdown() {
    reset();
    SpriteFrameCache::getInstance().removeAllSpriteFrames();
    TextureCache::getInstance().removeAllTextures();
    AutoreleasePool::getInstance().clear();
    // Textures free their GL names, so the renderer and the view (the context) go last.
    delete m_renderer;
    m_renderer = nullptr;
    if (m_view != nullptr) {
        m_view->release();
        m_view = nullptr;
    }
}

}  // namespace qe
