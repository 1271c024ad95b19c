#include "mygame/shell/DesktopHost.h"

#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "mygame/shell/AndroidPlugin.h"
#include "qe/Trace.h"

namespace {

class DesktopHostTest : public testing::Test {
protected:
    void SetUp() override { AndroidPlugin::setHost(std::make_unique<DesktopHost>()); }
    void TearDown() override { AndroidPlugin::setHost(nullptr); }
};

}  // namespace

TEST_F(DesktopHostTest, EveryCallIsTracedWithMethodAndArgument) {
    shelltest::TraceCapture trace;
    AndroidPlugin::enterMenu();
    AndroidPlugin::enterGame();
    AndroidPlugin::enterEndgame();
    AndroidPlugin::shareFace();
    AndroidPlugin::shareApp();
    AndroidPlugin::showHighScore();
    AndroidPlugin::sendHighScore(98765);
    AndroidPlugin::enterGroupGP();
    AndroidPlugin::rateApp();
    AndroidPlugin::getPicturePath();
    const std::vector<std::string> events = trace.events("host");
    const struct {
        const char* method;
        int arg;
    } expected[] = {
        {"enterMenu", 0}, {"enterGame", 0},     {"enterEndgame", 0},   {"shareFace", 0},
        {"shareApp", 0},  {"showHighScore", 0}, {"sendHighScore", 98765}, {"enterGroupGP", 0},
        {"rateApp", 0},   {"getPicturePath", 0},
    };
    ASSERT_EQ(events.size(), std::size(expected));
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_TRUE(shelltest::hasField(events[i], "method", qe::Trace::str(expected[i].method)))
            << events[i];
        EXPECT_TRUE(shelltest::hasField(events[i], "arg", qe::Trace::num(expected[i].arg)))
            << events[i];
    }
}

TEST_F(DesktopHostTest, PicturePathIsAWritablePngInTheDataFolder) {
    const std::string dir = shelltest::freshSettings();
    const std::string path = AndroidPlugin::getPicturePath();
    EXPECT_EQ(path.rfind(dir + "/", 0), 0u) << path;
    EXPECT_EQ(path.substr(path.size() - 4), ".png") << path;
    std::ofstream out(path, std::ios::binary);
    ASSERT_TRUE(out.good()) << path;
    out << "png";
}

TEST_F(DesktopHostTest, ServicesTheDesktopLacksAreLoggedOnly) {
    testing::internal::CaptureStderr();
    AndroidPlugin::shareApp();
    AndroidPlugin::rateApp();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("shareApp"), std::string::npos) << err;
    EXPECT_NE(err.find("rateApp"), std::string::npos) << err;
}

TEST_F(DesktopHostTest, UnknownTextMethodGivesNoText) {
    DesktopHost host;
    EXPECT_EQ(host.callString("getSomethingElse", 0), "");
}
