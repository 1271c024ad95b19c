// libFuzzer target: a real game on the headless engine, started from fuzzed stored settings and
// fed a fuzzed stream of touches (any id, any place, NaN and infinities included), keys and
// frame times. Built with the board's invariant checks, so a broken board aborts as a crash
// does. Nothing is drawn and no GL context is made, as in a --fast run without screenshots:
// the game's logic is what is fuzzed, many times faster.
//
// Input: two bytes of board seed; a byte whose low three bits count the stored settings that
// follow (0 to 7) and whose bit 3 starts the tutorial game; each setting a key byte (level,
// experience, best score, tutorial done, sound, music) and four bytes of value (little-endian,
// any int; the low bit for a switch); then records of three to five bytes:
//   op % 6 = 0..3  touch began / moved / ended / cancelled: id byte, x byte, y byte
//   op % 6 = 4     key: code byte (back, faster, normal speed or any other)
//   op % 6 = 5     frames: count byte (1-8) and a frame time byte (0 to 0.25 s, some 1 s)

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Platform.h"
#include "mygame/gameScreen/MapUtils.h"
#include "mygame/shell/GameManager.h"
#include "mygame/shell/GameScene.h"
#include "qe/Director.h"
#include "qe/FileUtils.h"
#include "qe/GLView.h"
#include "qe/InputQueue.h"
#include "qe/KeyCode.h"
#include "qe/Scene.h"
#include "qe/Settings.h"
#include "qe/TextureCache.h"

namespace {

constexpr int MAX_FRAMES = 400;

std::string& dataDir()
{
    static std::string dir;
    return dir;
}

const char* const SETTING_KEYS[] = {"LEVEL_KEY", "EXP_KEY", "HIGH_SCORE_KEY", "TUTORIAL_KEY",
                                    "SOUND_STATE_KEY", "MUSIC_STATE_KEY"};
constexpr std::size_t SETTING_KEY_COUNT = sizeof SETTING_KEYS / sizeof SETTING_KEYS[0];

// The stored settings the game starts from, written as the store writes its file and read back
// through it (a key given twice keeps its last value). Returns the bytes used.
std::size_t storeSettings(const uint8_t* data, std::size_t size, bool& tutorial)
{
    if (size == 0) {
        return 0;
    }
    const int count = data[0] & 7;
    tutorial = (data[0] & 8) != 0;
    std::size_t at = 1;
    std::string values[SETTING_KEY_COUNT];
    for (int i = 0; i < count && at + 5 <= size; ++i, at += 5) {
        const std::size_t key = data[at] % SETTING_KEY_COUNT;
        const uint32_t bits = uint32_t(data[at + 1]) | uint32_t(data[at + 2]) << 8 |
                              uint32_t(data[at + 3]) << 16 | uint32_t(data[at + 4]) << 24;
        int32_t value = 0;
        std::memcpy(&value, &bits, sizeof value);
        values[key] = key >= 3 ? std::string("bool ") + ((bits & 1) != 0 ? "true" : "false")
                               : "int " + std::to_string(value);
    }
    std::string text = "# Quintavo settings, version 1\n";
    for (std::size_t key = 0; key < SETTING_KEY_COUNT; ++key) {
        if (!values[key].empty()) {
            text += std::string(SETTING_KEYS[key]) + " " + values[key] + "\n";
        }
    }
    if (!qe::FileUtils::getInstance().writeFileAtomically(qe::Settings::filePathIn(dataDir()), text,
                                                          false)) {
        std::abort();
    }
    qe::Settings::getInstance().open(dataDir());
    GameManager::getInstance()->readStoredProgress();
    return at;
}

void bringUpEngine()
{
    static bool up = false;
    if (up) {
        return;
    }
    up = true;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    qe::platform::ViewRequest request;
    request.width = 135;
    request.height = 240;
    request.headless = true;
    request.withoutContext = true;
    qe::platform::setViewRequest(request);
    // Pictures keep only their sizes until drawn, and nothing is.
    qe::TextureCache::getInstance().setDecodeOnFirstDraw(true);
    qe::FileUtils::getInstance().setResourceDirectory(QUINTAVO_SOURCE_DIR "/Resources");
    char pattern[] = "/tmp/quintavo-fuzz-game-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::abort();
    }
    dataDir() = pattern;
    qe::GLView* view = qe::GLView::create("Quintavo fuzz", qe::GLContextAttrs());
    if (view == nullptr) {
        std::abort();
    }
    view->setDesignResolutionSize(540.0f, 960.0f, qe::ResolutionPolicy::ExactFit);
    qe::Director::getInstance().setOpenGLView(view);
}

float coordinate(uint8_t b, float span)
{
    switch (b) {
        case 255: return std::numeric_limits<float>::quiet_NaN();
        case 254: return std::numeric_limits<float>::infinity();
        case 253: return -std::numeric_limits<float>::infinity();
        case 252: return 1e30f;
        default: return -40.0f + float(b) * (span + 80.0f) / 251.0f;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) {
        return 0;
    }
    bringUpEngine();
    qe::Director& director = qe::Director::getInstance();
    director.reset();
    MapUtils::setStart(int32_t(data[0]) << 8 | data[1]);
    bool tutorial = false;
    size_t at = 2 + storeSettings(data + 2, size - 2, tutorial);
    auto* scene = new GameScene();
    scene->createScene(tutorial);
    director.runWithScene(scene);
    qe::InputQueue& queue = qe::InputQueue::getInstance();
    int frames = 0;
    auto run = [&](int n, float dt) {
        for (int i = 0; i < n && frames < MAX_FRAMES; ++i, ++frames) {
            director.mainLoop(dt);
        }
    };
    director.setDrawingEnabled(false);
    run(1, 1.0f / 60);
    while (at < size && frames < MAX_FRAMES) {
        const uint8_t op = data[at++] % 6;
        if (op <= 3) {
            if (at + 3 > size) {
                break;
            }
            const int id = data[at] % 5;
            const qe::Vec2 where(coordinate(data[at + 1], 540.0f), coordinate(data[at + 2], 960.0f));
            at += 3;
            static const qe::InputQueue::Kind kinds[] = {
                qe::InputQueue::Kind::TouchesBegan, qe::InputQueue::Kind::TouchesMoved,
                qe::InputQueue::Kind::TouchesEnded, qe::InputQueue::Kind::TouchesCancelled};
            queue.pushTouches(kinds[op], {{id, where}});
        } else if (op == 4) {
            if (at + 1 > size) {
                break;
            }
            static const int codes[] = {qe::KeyCode::BACK, qe::KeyCode::SPEED_UP, qe::KeyCode::SPEED_RESET, 0};
            const int code = codes[data[at++] % 4];
            queue.pushKey(code, true);
            queue.pushKey(code, false);
        } else {
            if (at + 2 > size) {
                break;
            }
            const int n = 1 + data[at] % 8;
            const uint8_t t = data[at + 1];
            at += 2;
            run(n, t >= 250 ? 1.0f : float(t) / 1000.0f);
        }
    }
    // Whatever was held is let go, and the game runs on a little.
    run(30, 1.0f / 60);
    director.reset();
    return 0;
}
