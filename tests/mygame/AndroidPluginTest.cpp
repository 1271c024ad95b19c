/*
 * Checks that the static AndroidPlugin operations reach the installed host with the right method
 * name and argument, and that they do nothing without one. A recording host stands in for the
 * platform and logs its calls into a list owned by the fixture. The host is shared static state,
 * so it is installed before each test and removed afterwards.
 */
#include "mygame/shell/AndroidPlugin.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mygame/shell/HostBridge.h"

namespace {

struct Call {
    // Tells which HostBridge function was used, "void" or "string", so an operation sent through
    // the wrong one fails the comparison.
    std::string kind;
    std::string method;
    int arg;
    bool operator==(const Call& o) const { return kind == o.kind && method == o.method && arg == o.arg; }
};

class RecordingHost : public HostBridge {
public:
    explicit RecordingHost(std::vector<Call>& calls) : m_calls(calls) {}
    void callVoid(const char* method, int arg) override { m_calls.push_back({"void", method, arg}); }
    std::string callString(const char* method, int arg) override {
        m_calls.push_back({"string", method, arg});
        return "/data/picture.png";
    }

private:
    // A reference, because setHost() takes the host itself away from the test while the log has to
    // stay readable.
    std::vector<Call>& m_calls;
};

class AndroidPluginTest : public testing::Test {
protected:
    void SetUp() override { AndroidPlugin::setHost(std::make_unique<RecordingHost>(calls)); }
    // Removes the host before the list it writes to is destroyed.
    void TearDown() override { AndroidPlugin::setHost(nullptr); }
    std::vector<Call> calls;
};

}  // namespace

TEST_F(AndroidPluginTest, EveryOperationCallsTheHostMethodOfItsName) {
    const struct {
        std::function<void()> operation;
        Call call;
    } cases[] = {
        {AndroidPlugin::shareFace, {"void", "shareFace", 0}},
        {AndroidPlugin::shareApp, {"void", "shareApp", 0}},
        {AndroidPlugin::showHighScore, {"void", "showHighScore", 0}},
        {[] { AndroidPlugin::sendHighScore(123450); }, {"void", "sendHighScore", 123450}},
        {AndroidPlugin::enterGroupGP, {"void", "enterGroupGP", 0}},
        {AndroidPlugin::rateApp, {"void", "rateApp", 0}},
        {AndroidPlugin::enterMenu, {"void", "enterMenu", 0}},
        {AndroidPlugin::enterGame, {"void", "enterGame", 0}},
        {AndroidPlugin::enterEndgame, {"void", "enterEndgame", 0}},
        {[] { AndroidPlugin::getPicturePath(); }, {"string", "getPicturePath", 0}},
    };
    for (const auto& c : cases) {
        calls.clear();
        c.operation();
        // Exactly one call is required before calls[0] is read, which also catches an operation
        // that calls the host twice.
        ASSERT_EQ(calls.size(), 1u) << c.call.method;
        EXPECT_EQ(calls[0], c.call) << c.call.method << " got " << calls[0].method;
    }
}

TEST_F(AndroidPluginTest, PicturePathIsTheHostsText) {
    EXPECT_EQ(AndroidPlugin::getPicturePath(), "/data/picture.png");
}

TEST_F(AndroidPluginTest, WithoutAHostNothingHappens) {
    AndroidPlugin::setHost(nullptr);
    EXPECT_EQ(AndroidPlugin::getHost(), nullptr);
    AndroidPlugin::enterMenu();
    AndroidPlugin::sendHighScore(5);
    // With no host the text is empty rather than the recording host's path.
    EXPECT_EQ(AndroidPlugin::getPicturePath(), "");
    EXPECT_TRUE(calls.empty());
}
