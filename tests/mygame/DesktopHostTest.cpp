/*
 * Checks how the desktop host answers the calls the game makes to its platform. A call goes
 * through the static AndroidPlugin functions to the DesktopHost that the fixture installs, and the
 * outcome is read back from trace events, returned paths or captured stderr. Picture paths depend
 * on HOME, XDG_CONFIG_HOME and the user-dirs.dirs file, so the tests concerned change the process
 * environment and put it back, because the whole process shares it. The parser for that file is
 * also tested alone, with a table of texts.
 */
#include "mygame/shell/DesktopHost.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "mygame/shell/AndroidPlugin.h"
#include "qe/FileUtils.h"
#include "qe/Trace.h"

namespace {

class DesktopHostTest : public testing::Test {
protected:
    void SetUp() override { AndroidPlugin::setHost(std::make_unique<DesktopHost>()); }
    // Null takes the host out again, so later tests in the same process do not call into one left
    // over from here.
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
    // This has to stop the test on a mismatch: the loop below indexes expected by the number of
    // events, so a surplus event would read past the table.
    ASSERT_EQ(events.size(), std::size(expected));
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_TRUE(shelltest::hasField(events[i], "method", qe::Trace::str(expected[i].method)))
            << events[i];
        EXPECT_TRUE(shelltest::hasField(events[i], "arg", qe::Trace::num(expected[i].arg)))
            << events[i];
    }
}

// HOME and XDG_CONFIG_HOME of a test, put back afterwards.
class HomeFolder {
public:
    explicit HomeFolder(const std::string& home) {
        save("HOME", home);
        save("XDG_CONFIG_HOME", home + "/.config");
    }
    ~HomeFolder() {
        // Values go back in the order they were saved, so a name may be saved once per object; a
        // second save would record the test's own value and restore that last.
        for (const auto& [name, value] : saved) {
            if (value.first) {
                setenv(name.c_str(), value.second.c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

private:
    void save(const char* name, const std::string& value) {
        // The old value is copied before setenv, which may invalidate the pointer getenv returned.
        // The bool keeps an unset variable apart from one set to an empty text.
        const char* old = std::getenv(name);
        saved.push_back({name, {old != nullptr, old != nullptr ? old : ""}});
        setenv(name, value.c_str(), 1);
    }
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> saved;
};

// Pictures go to the pictures folder the user's XDG settings name (else ~/Pictures), into the
// game's own folder, each under a new name.
TEST_F(DesktopHostTest, PicturesAreSavedUnderThePicturesFolderEachUnderANewName) {
    const std::string home = shelltest::makeTempDir();
    HomeFolder folder(home);
    const std::string first = AndroidPlugin::getPicturePath();
    EXPECT_EQ(first, home + "/Pictures/Quintavo/quintavo-1.png");
    // The temporary stream closes at the end of the statement, so the file exists when the next
    // call looks for a free number. It also needs the folder to be there already, as a stream
    // creates none.
    std::ofstream(first, std::ios::binary) << "png";
    EXPECT_EQ(AndroidPlugin::getPicturePath(), home + "/Pictures/Quintavo/quintavo-2.png");

    ASSERT_TRUE(qe::FileUtils::getInstance().createDirectories(home + "/.config"));
    std::ofstream(home + "/.config/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                    << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    // The same host now follows the new settings file, and numbering starts at 1 again because
    // this folder holds no picture yet.
    EXPECT_EQ(AndroidPlugin::getPicturePath(), home + "/Bilder/Quintavo/quintavo-1.png");
}

TEST_F(DesktopHostTest, WithoutAHomeThePictureGoesToTheDataFolder) {
    const std::string dir = shelltest::freshSettings();
    const char* old = std::getenv("HOME");
    // Copied now, because the pointer may not outlive the unsetenv below.
    const std::string saved = old != nullptr ? old : "";
    unsetenv("HOME");
    const std::string path = AndroidPlugin::getPicturePath();
    if (old != nullptr) {
        setenv("HOME", saved.c_str(), 1);
    }
    EXPECT_EQ(path, dir + "/" + DesktopHost::PICTURE_FILE);
}

TEST(UserDirs, PicturesFolderOfAUserDirsFile) {
    // An empty folder means the text names none that can be used: a commented, unquoted or
    // relative entry, or the bare home folder. A trailing slash is dropped, as in the Fotos case.
    const struct {
        const char* text;
        const char* folder;
    } cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/ann/Pictures"},
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Fotos/\"\n", "/home/ann/Fotos"},
        {"XDG_PICTURES_DIR=\"/srv/pictures\"", "/srv/pictures"},
        {"  XDG_PICTURES_DIR=\"$HOME/A\"\r\n", "/home/ann/A"},
        {"# XDG_PICTURES_DIR=\"$HOME/Commented\"\n", ""},
        {"XDG_PICTURES_DIR=$HOME/Unquoted\n", ""},
        {"XDG_PICTURES_DIR=\"relative/path\"\n", ""},
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qe::FileUtils::picturesFromUserDirs(c.text, "/home/ann"), c.folder) << c.text;
    }
}

TEST_F(DesktopHostTest, OffersOnlyThePicturesFile) {
    DesktopHost host;
    EXPECT_TRUE(host.offers("getPicturePath"));
    for (const char* method : {"shareFace", "shareApp", "showHighScore", "rateApp", "enterGroupGP"}) {
        EXPECT_FALSE(host.offers(method)) << method;
    }
    AndroidPlugin::setHost(nullptr);
    EXPECT_FALSE(AndroidPlugin::offers("getPicturePath")) << "no host, no service";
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
