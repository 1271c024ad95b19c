#pragma once

// Small fixtures for the widget kit's tests: sheets made from pixels (so no test depends on the
// game's art), a screen that records what reaches it, and input pushed through the engine.

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "HeadlessEngine.h"
#include "Platform.h"
#include "framework/IScenePattern.h"
#include "framework/ITETouchCallback.h"
#include "framework/SpriteFrameList.h"
#include "qe/Color.h"
#include "qe/Director.h"
#include "qe/FileUtils.h"
#include "qe/InputQueue.h"
#include "qe/SpriteFrame.h"
#include "qe/SpriteFrameCache.h"
#include "qe/Texture2D.h"
#include "qe/Touch.h"

namespace kittest {

/// A w × h picture on a columns × rows grid, cell k (row by row from the top-left) filled with
/// colours[k % colours.size()].
inline qe::platform::Image sheetPicture(int w, int h, int columns, int rows, const std::vector<qe::Color4B>& colours) {
    qe::platform::Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<std::size_t>(w * h * 4));
    const int cellW = w / columns;
    const int cellH = h / rows;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int k = (y / cellH) * columns + (x / cellW);
            const qe::Color4B& c = colours[static_cast<std::size_t>(k) % colours.size()];
            uint8_t* p = &image.rgba[static_cast<std::size_t>((y * w + x) * 4)];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    return image;
}

/// The same picture as a texture (not in the texture cache).
inline qe::Texture2D* makeSheet(int w, int h, int columns, int rows, const std::vector<qe::Color4B>& colours) {
    const qe::platform::Image image = sheetPicture(w, h, columns, rows, colours);
    return qe::Texture2D::createWithPixels(image.rgba.data(), w, h);
}

/// Points the asset lookup at a fresh folder for the life of the object, so a test can cut
/// sheets from files it wrote itself; the game's folder is back afterwards.
class ScopedAssetFolder {
public:
    ScopedAssetFolder() : m_saved(qe::FileUtils::getInstance().getResourceDirectory()), m_dir(qetest::makeTempDir()) {
        qe::FileUtils::getInstance().setResourceDirectory(m_dir);
    }
    ~ScopedAssetFolder() { qe::FileUtils::getInstance().setResourceDirectory(m_saved); }
    ScopedAssetFolder(const ScopedAssetFolder&) = delete;
    ScopedAssetFolder& operator=(const ScopedAssetFolder&) = delete;

    /// Writes the sheet as a PNG asset of that name.
    bool write(const std::string& name, const qe::platform::Image& image) const {
        return qe::platform::savePng(m_dir + "/" + name, image);
    }

private:
    std::string m_saved;
    std::string m_dir;
};

/// Frames for every cell of the sheet, cached as prefix0, prefix1, ...; the list is the caller's.
inline SpriteFrameList makeFrames(const std::string& prefix, qe::Texture2D* sheet, int columns, int rows) {
    SpriteFrameList frames;
    const float cellW = static_cast<float>(sheet->getPixelsWide()) / static_cast<float>(columns);
    const float cellH = static_cast<float>(sheet->getPixelsHigh()) / static_cast<float>(rows);
    for (int k = 0; k < columns * rows; ++k) {
        qe::SpriteFrame* frame = qe::SpriteFrame::createWithTexture(
            sheet, qe::Rect(static_cast<float>(k % columns) * cellW, static_cast<float>(k / columns) * cellH, cellW, cellH));
        qe::SpriteFrameCache::getInstance().addSpriteFrame(frame, prefix + std::to_string(k));
        frames.push_back(frame);
    }
    return frames;
}

inline const qe::Color4B RED{255, 0, 0, 255};
inline const qe::Color4B GREEN{0, 255, 0, 255};
inline const qe::Color4B BLUE{0, 0, 255, 255};
inline const qe::Color4B WHITE{255, 255, 255, 255};

inline void runFrame(float dt = 1.0f / 60.0f) { qe::Director::getInstance().mainLoop(dt); }

/// Makes the screen the running one (it takes over at the end of the next frame).
inline void runScreen(qe::Scene* screen) {
    qe::Director& director = qe::Director::getInstance();
    if (director.getRunningScene() == nullptr) {
        director.runWithScene(screen);
    } else {
        director.replaceScene(screen);
    }
    runFrame();
}

using Points = std::vector<qe::InputQueue::TouchPoint>;

/// Pushes one touch batch and runs the frame that dispatches it.
inline void touches(qe::InputQueue::Kind kind, const Points& points) {
    qe::InputQueue::getInstance().pushTouches(kind, points);
    runFrame();
}
inline void began(const Points& p) { touches(qe::InputQueue::Kind::TouchesBegan, p); }
inline void moved(const Points& p) { touches(qe::InputQueue::Kind::TouchesMoved, p); }
inline void ended(const Points& p) { touches(qe::InputQueue::Kind::TouchesEnded, p); }
inline void cancelled(const Points& p) { touches(qe::InputQueue::Kind::TouchesCancelled, p); }

inline std::string describe(const char* what, const std::vector<qe::Touch*>& list) {
    std::string s = what;
    for (const qe::Touch* t : list) {
        s += " " + std::to_string(t->getId());
    }
    return s;
}

inline std::string describe(const char* what, int id, float x, float y) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%s %d %.1f %.1f", what, id, static_cast<double>(x), static_cast<double>(y));
    return buffer;
}

/// A screen that writes down every key, unrouted touch batch and touchable event it receives,
/// in arrival order: "began 1 2" (touch ids of the batch), "press 7 -3.0 4.0" (id, offset), ...
class RecordingScreen : public IScenePattern, public ITETouchCallback {
public:
    std::vector<std::string> calls;

    void onKeyReleased(int keyCode, qe::Event*) override { calls.push_back("keyReleased " + std::to_string(keyCode)); }
    void onKeyPressed(int keyCode, qe::Event*) override { calls.push_back("keyPressed " + std::to_string(keyCode)); }
    void onITETouchesBegan(const std::vector<qe::Touch*>& t, qe::Event*) override { calls.push_back(describe("began", t)); }
    void onITETouchesMoved(const std::vector<qe::Touch*>& t, qe::Event*) override { calls.push_back(describe("moved", t)); }
    void onITETouchesEnded(const std::vector<qe::Touch*>& t, qe::Event*) override { calls.push_back(describe("ended", t)); }
    void onITETouchesCancelled(const std::vector<qe::Touch*>& t, qe::Event*) override {
        calls.push_back(describe("cancelled", t));
    }

    void onPress(int id, float x, float y) override { calls.push_back(describe("press", id, x, y)); }
    void onDrag(int id, float x, float y) override { calls.push_back(describe("drag", id, x, y)); }
    void onRelease(int id, float x, float y) override { calls.push_back(describe("release", id, x, y)); }
    void onCancel(int id, float x, float y) override { calls.push_back(describe("cancel", id, x, y)); }
};

}  // namespace kittest
