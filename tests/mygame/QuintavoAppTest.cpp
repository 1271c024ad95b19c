/*
 * Launches the app on a headless engine and checks what the launch leaves behind: the random seed,
 * design resolution, frame rate, host bridge, first scene and cached sprite frames. The director,
 * clock, host and frame cache are shared by the whole process, so the fixture resets some of them
 * around each test and single tests prepare the rest. What the launch reports is read back from a
 * captured trace.
 */
#include "mygame/shell/QuintavoApp.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "HeadlessEngine.h"
#include "ShellTestSupport.h"
#include "mygame/shell/AndroidPlugin.h"
#include "mygame/shell/DesktopHost.h"
#include "mygame/shell/GameManager.h"
#include "mygame/shell/HostBridge.h"
#include "mygame/shell/LogUtils.h"
#include "qe/Director.h"
#include "qe/GLView.h"
#include "qe/LocalTime.h"
#include "qe/SpriteFrameCache.h"
#include "qe/Trace.h"

namespace {

// Does nothing and is not a DesktopHost, so a launch that replaced it would show up as a changed
// pointer.
class SilentHost : public HostBridge {
public:
    void callVoid(const char*, int) override {}
    std::string callString(const char*, int) override { return ""; }
};

class QuintavoAppTest : public testing::Test {
protected:
    // Without a host at the start, a launch has to install its own; one left by an earlier test
    // would hide that.
    void SetUp() override {
        qetest::ensureEngine();
        AndroidPlugin::setHost(nullptr);
    }
    // Runs even when an assertion has ended the test early, so a fixed clock, a test's host or a
    // stopped frame loop does not leak into the next test.
    void TearDown() override {
        qe::LocalTime::clearFixed();
        AndroidPlugin::setHost(nullptr);
        qe::Director::getInstance().startAnimation();
    }
};

}  // namespace

TEST_F(QuintavoAppTest, LaunchSeedsTheGeneralSourceFromTheLocalTime) {
    const struct {
        qe::LocalTime time;
        int32_t seed;
    } cases[] = {
        {{10, 8, 30}, 10 * 3600 + 8 * 60 + 30},
        {{0, 0, 0}, GameManager::FIRST_MINUTE_SEED},  // never 0: it would freeze the source
        {{365, 23, 59}, 1315439},
    };
    for (const auto& c : cases) {
        qe::LocalTime::setFixed(c.time);
        QuintavoApp app;
        // Opened before onLaunch(), because the start event is written during the launch.
        shelltest::TraceCapture trace;
        app.onLaunch();
        // Compares the first draw after launch with one generator step from the seed, so a launch
        // that itself drew from this source after seeding would fail here.
        EXPECT_EQ(LogUtils::rand(), LogUtils::genRandomNumber(c.seed)) << c.seed;
        const std::vector<std::string> start = trace.events("start");
        ASSERT_EQ(start.size(), 1u);
        EXPECT_TRUE(shelltest::hasField(start[0], "seed", qe::Trace::num(c.seed))) << start[0];
    }
}

TEST_F(QuintavoAppTest, LaunchSetsDesignResolutionAndFrameRate) {
    qe::Director& director = qe::Director::getInstance();
    // A value the launch must overwrite; otherwise 1/60 left by an earlier test could pass the
    // check below.
    director.setAnimationInterval(0.5);
    QuintavoApp app;
    shelltest::TraceCapture trace;
    app.onLaunch();

    qe::GLView* view = director.getOpenGLView();
    ASSERT_NE(view, nullptr);
    const qe::Size frame = view->getFrameSize();
    // The design width stays 540 and the height follows the window's shape: a 1080 x 1920 frame
    // gives 540 * 1920 / 1080 = 960.
    const float designHeight = 540.0f * frame.height / frame.width;
    EXPECT_EQ(view->getDesignResolutionSize(), qe::Size(540.0f, designHeight));
    EXPECT_EQ(director.getVisibleSize(), qe::Size(540.0f, designHeight));
    EXPECT_DOUBLE_EQ(director.getAnimationInterval(), 1.0 / 60.0);

    const std::vector<std::string> start = trace.events("start");
    ASSERT_EQ(start.size(), 1u);
    const std::string size = qe::Trace::array(
        {qe::Trace::num(static_cast<int>(frame.width)), qe::Trace::num(static_cast<int>(frame.height))});
    const std::string design = qe::Trace::array(
        {qe::Trace::num(540.0), qe::Trace::num(static_cast<double>(designHeight))});
    // The captured lines have their blanks removed, so the expected arrays go through the same
    // compact() before the text is compared.
    EXPECT_TRUE(shelltest::hasField(start[0], "size", shelltest::TraceCapture::compact(size))) << start[0];
    EXPECT_TRUE(shelltest::hasField(start[0], "design", shelltest::TraceCapture::compact(design)))
        << start[0];
}

TEST_F(QuintavoAppTest, LaunchInstallsTheDesktopHostOnlyWhenThereIsNone) {
    QuintavoApp app;
    app.onLaunch();
    EXPECT_NE(dynamic_cast<DesktopHost*>(AndroidPlugin::getHost()), nullptr);

    // Ownership moves into AndroidPlugin, so the raw pointer for the later comparison is fetched
    // back from it.
    AndroidPlugin::setHost(std::make_unique<SilentHost>());
    HostBridge* own = AndroidPlugin::getHost();
    app.onLaunch();
    EXPECT_EQ(AndroidPlugin::getHost(), own);
}

TEST_F(QuintavoAppTest, LaunchRunsAFirstScene) {
    QuintavoApp app;
    app.onLaunch();
    qetest::runFrames(1);
    EXPECT_NE(qe::Director::getInstance().getRunningScene(), nullptr);
}

// A start that skips the menu still leaves the frames the menu cuts for the game.
TEST_F(QuintavoAppTest, DirectStartsCacheTheFramesTheMenuWouldHaveCut) {
    for (const char* scene : {"game", "tutorial", "end:5000:12345"}) {
        SCOPED_TRACE(scene);
        shelltest::freshSettings();
        // Nothing of the last start is left to hold the frames the cache lets go of.
        qetest::freshScene();
        // The cache outlives each app, so frames cut by an earlier start or test would otherwise
        // satisfy the check.
        qe::SpriteFrameCache::getInstance().removeAllSpriteFrames();
        QuintavoApp app;
        app.setStartScene(scene);
        app.onLaunch();
        qetest::runFrames(1);
        for (const char* name : {"lightEff0", "lightEff1", "lightEff2"}) {
            EXPECT_TRUE(qe::SpriteFrameCache::getInstance().hasSpriteFrame(name)) << name;
        }
    }
}

TEST_F(QuintavoAppTest, BackgroundStopsTheFrameLoopAndForegroundStartsIt) {
    QuintavoApp app;
    app.onEnterBackground();
    EXPECT_FALSE(qe::Director::getInstance().isAnimating());
    app.onEnterForeground();
    EXPECT_TRUE(qe::Director::getInstance().isAnimating());
}
