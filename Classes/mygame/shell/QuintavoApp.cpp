#include "mygame/shell/QuintavoApp.h"

#include <cstdio>
#include <memory>

#include "framework/KTBarShade.h"
#include "mygame/screens/MenuGame.h"
#include "mygame/screens/Splash.h"
#include "mygame/shell/AndroidPlugin.h"
#include "mygame/shell/DesktopHost.h"
#include "mygame/shell/GameManager.h"
#include "mygame/shell/GameScene.h"
#include "mygame/shell/LogUtils.h"
#include "mygame/shell/ScreenLayout.h"
#include "mygame/shell/StartScene.h"
#include "qe/Director.h"
#include "qe/GLView.h"
#include "qe/LocalTime.h"
#include "qe/Log.h"
#include "qe/Scene.h"
#include "qe/Trace.h"

QuintavoApp::QuintavoApp() = default;

void QuintavoApp::setStartScene(const std::string& name) { m_startScene = name; }

void QuintavoApp::onLaunch() {
    const qe::LocalTime time = qe::LocalTime::now();
    const int32_t seed = GameManager::seedFromTime(time);
    LogUtils::setStart(seed);
    LogUtils::log("h=%d, m=%d", time.hour, time.minute);

    qe::Director& director = qe::Director::getInstance();
    if (director.getOpenGLView() == nullptr) {
        qe::GLContextAttrs attrs;
        attrs.redBits = 8;
        attrs.greenBits = 8;
        attrs.blueBits = 8;
        attrs.alphaBits = 8;
        attrs.depthBits = 24;
        attrs.stencilBits = 8;
        if (qe::GLView* view = qe::GLView::create("Quintavo", attrs)) {
            director.setOpenGLView(view);
        }
    }

    float designHeight = 0.0f;
    qe::Size frame;
    if (qe::GLView* view = director.getOpenGLView()) {
        frame = view->getFrameSize();
        // The height follows the screen's aspect ratio, so the design fills the screen at one
        // scale on both axes; a screen wider than 4:3 shows the 9:16 design between bars. A
        // window resized afterwards keeps this design and shows it whole.
        designHeight = ScreenLayout::designHeightFor(frame.width, frame.height);
        view->setDesignResolutionSize(DESIGN_WIDTH, designHeight, qe::ResolutionPolicy::ShowAll);
        if (designHeight > 0.0f && DESIGN_WIDTH * frame.height / frame.width < ScreenLayout::SHORTEST_HEIGHT) {
            qe::log("Quintavo: a %d x %d screen is wider than 3:4; the game is shown at 9:16 with bars at the sides",
                    static_cast<int>(frame.width), static_cast<int>(frame.height));
        }
        LogUtils::log("screen size w=%f, h=%f", static_cast<double>(frame.width),
                      static_cast<double>(frame.height));
    } else {
        qe::log("Quintavo: no GL view, nothing will be drawn");
    }

    director.setAnimationInterval(FRAME_INTERVAL);
    // On screens taller than 16:9 the game background's upper part ends below the top edge;
    // clearing to the colour of its top rows makes the two meet without a seam.
    KTBarShade::setBarColour(qe::Color4F(30.0f / 255.0f, 18.0f / 255.0f, 82.0f / 255.0f, 1.0f));

    if (AndroidPlugin::getHost() == nullptr) {
        AndroidPlugin::setHost(std::make_unique<DesktopHost>());
    }

    qe::Trace::getInstance().emit(
        "start",
        {{"size", qe::Trace::array({qe::Trace::num(static_cast<int>(frame.width)),
                                    qe::Trace::num(static_cast<int>(frame.height))})},
         {"design", qe::Trace::array({qe::Trace::num(static_cast<double>(DESIGN_WIDTH)),
                                      qe::Trace::num(static_cast<double>(designHeight))})},
         {"seed", qe::Trace::num(static_cast<int>(seed))}});

    GameScene::packPictures();
    runFirstScene();
}

void QuintavoApp::onEnterBackground() { qe::Director::getInstance().stopAnimation(); }

void QuintavoApp::onEnterForeground() { qe::Director::getInstance().startAnimation(); }

void QuintavoApp::onFocusLost() {
    GameManager::getInstance()->onFocusLost();
}

void QuintavoApp::runFirstScene() {
    StartScene scene;
    StartScene::parse(m_startScene, scene);  // a name it does not take starts the splash
    if (scene.kind == StartScene::Kind::Menu) {
        GameManager::getInstance()->enterMenu();
    } else if (scene.kind == StartScene::Kind::Game || scene.kind == StartScene::Kind::Tutorial) {
        // Started without the menu: the game gets from here what the menu would have left.
        MenuGame::cacheGameFrames();
        GameManager::getInstance()->restartGame(scene.kind == StartScene::Kind::Tutorial);
    } else if (scene.kind == StartScene::Kind::Ranked) {
        // A challenge's seeds come from whoever started the run (the server, a replay's header).
        if (m_startRanked.hasSeeds() && m_startRanked.sceneName() == scene.ranked.sceneName()) {
            MenuGame::cacheGameFrames();
            GameManager::getInstance()->startRanked(m_startRanked);
        } else {
            qe::log("Quintavo: %s: the board's seeds are unknown; the menu opens", m_startScene.c_str());
            GameManager::getInstance()->enterMenu();
        }
    } else if (scene.kind == StartScene::Kind::End) {
        MenuGame::cacheGameFrames();  // for the game its replay button starts
        GameManager::getInstance()->endGame(scene.score, scene.best);
    } else {
        auto* splash = new Splash();
        splash->createSplash();
        qe::Director::getInstance().runWithScene(splash->getScene());
    }
}
