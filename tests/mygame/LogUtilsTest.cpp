/*
 * Checks the shared helpers for random numbers, text parsing, message formatting, logging and the
 * fly animation. The random tests compare each draw with std::minstd_rand, so the exact sequence
 * is fixed and not just its range; since the generator's state is shared, they set a seed first.
 * The log tests capture stderr, and the animation tests step the director by hand on a scene of
 * their own.
 */
#include "mygame/shell/LogUtils.h"

#include <cstdarg>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qe/Director.h"
#include "qe/Node.h"
#include "qe/Scene.h"

namespace {

// formatLine() takes a va_list, so this wrapper lets the tests pass plain arguments.
std::string line(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = LogUtils::formatLine(format, args);
    va_end(args);
    return text;
}

// The same bridge for the log's back end, which also expects a va_list.
void callLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    LogUtils::_log(format, args);
    va_end(args);
}

}  // namespace

// --- random source ------------------------------------------------------------------------------

TEST(LogUtilsRandom, FollowsTheMinimalStandardGeneratorForSeveralSeeds) {
    // The seeds include both ends of the valid range: 1 and 2147483646, one below the modulus
    // 2147483647.
    for (int32_t seed : {1, 2, 1315439, 2147483646}) {
        std::minstd_rand oracle(static_cast<std::minstd_rand::result_type>(seed));
        LogUtils::setStart(seed);
        for (int i = 0; i < 2000; ++i) {
            ASSERT_EQ(static_cast<uint32_t>(LogUtils::rand()), oracle()) << "seed " << seed << " draw " << i;
        }
    }
}

// The second value shows the modulus at work: 48271 * 48271 = 2330089441, less 2147483647, is
// 182605794.
TEST(LogUtilsRandom, SeedOneStartsWith48271) {
    LogUtils::setStart(1);
    EXPECT_EQ(LogUtils::rand(), 48271);
    EXPECT_EQ(LogUtils::rand(), 182605794);
}

TEST(LogUtilsRandom, GenRandomNumberLeavesTheStateAlone) {
    LogUtils::setStart(7);
    EXPECT_EQ(LogUtils::genRandomNumber(1), 48271);
    // 2147483646 equals -1 modulo 2147483647, so the result is the modulus less 48271. A 32-bit
    // product would overflow here.
    EXPECT_EQ(LogUtils::genRandomNumber(2147483646), 2147483647 - 48271);
    // The state is still the seed 7 after the two calls above; 7 * 48271 = 337897 needs no
    // reduction.
    EXPECT_EQ(LogUtils::rand(), 7 * 48271);
}

// Zero times the multiplier is zero, so this seed never leaves it. The signed draw then gives (0 -
// 1000) * 0.001 = -1.
TEST(LogUtilsRandom, SeedZeroStaysZero) {
    LogUtils::setStart(0);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(LogUtils::rand(), 0);
    }
    EXPECT_EQ(LogUtils::rand_0_1(), 0.0f);
    EXPECT_EQ(LogUtils::rand_abs1(), -1.0f);
}

// The products are taken in single precision: for more than half of the values (0.005 is one)
// a double product rounded to float gives a different float, so these compare exactly.
TEST(LogUtilsRandom, UnitFractionsAreSinglePrecisionProducts) {
    std::minstd_rand oracle(12345);
    LogUtils::setStart(12345);
    for (int i = 0; i < 2000; ++i) {
        const uint32_t v = oracle();
        const float expected = static_cast<float>(static_cast<int>(v % 1000)) * 0.001f;
        ASSERT_EQ(LogUtils::rand_0_1(), expected) << "draw " << i;
        // Each helper takes exactly one draw, which keeps the oracle in step while the two
        // alternate.
        const uint32_t w = oracle();
        // The remainder runs from 0 to 2000, so both -1 and 1 can occur: 2000 - 1000 = 1000 gives
        // 1.
        const float signedExpected = static_cast<float>(static_cast<int>(w % 2001) - 1000) * 0.001f;
        ASSERT_EQ(LogUtils::rand_abs1(), signedExpected) << "draw " << i;
    }
    // Shows that the two ways of multiplying really differ for 0.005, so the exact comparisons
    // above can tell them apart.
    EXPECT_NE(static_cast<float>(5) * 0.001f, static_cast<float>(5 * 0.001));
}

TEST(LogUtilsRandom, UnitFractionsStayInRange) {
    LogUtils::setStart(99);
    for (int i = 0; i < 5000; ++i) {
        const float f = LogUtils::rand_0_1();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
        const float g = LogUtils::rand_abs1();
        ASSERT_GE(g, -1.0f);
        ASSERT_LE(g, 1.0f);
    }
}

// --- parses -------------------------------------------------------------------------------------

TEST(LogUtilsParse, Stoi) {
    // Characters that are not digits are skipped and do not end the number, so "1a2" gives 12. A
    // minus counts only as the first character after leading spaces: "- 3" is -3, but "x-3" is 3.
    // Text without digits gives 0.
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"26", 26},    {" 26", 26},  {"-12", -12}, {"  -7", -7}, {"5-", 5},
        {"", 0},       {"   ", 0},   {"1a2", 12},  {"- 3", -3},  {"x-3", 3},
        {"007", 7},    {"-", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LogUtils::stoi(c.text), c.value) << '"' << c.text << '"';
    }
}

// An empty piece before a comma counts as 0, as in "1,,2" and ",4", but nothing is added after a
// trailing comma. Empty text gives an empty list.
TEST(LogUtilsParse, Stois) {
    const struct {
        const char* text;
        std::vector<int> list;
    } cases[] = {
        {"12, 19, 26, 33", {12, 19, 26, 33}},
        {"0, 1, 2, 3, 4, 5, 6", {0, 1, 2, 3, 4, 5, 6}},
        {"1,,2", {1, 0, 2}},
        {"3,", {3}},
        {",4", {0, 4}},
        {"", {}},
        {"-5, 6", {-5, 6}},
        {"42", {42}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LogUtils::stois(c.text), c.list) << '"' << c.text << '"';
    }
}

// --- formatting and the log ---------------------------------------------------------------------

TEST(LogUtilsFormat, GetStringEndsWithALineFeed) {
    EXPECT_EQ(LogUtils::getString("level %d", 3), "level 3\n");
    EXPECT_EQ(LogUtils::getString("level up to %d", 6), "level up to 6\n");
}

TEST(LogUtilsFormat, LongTextIsCut) {
    const std::string longText(20000, 'x');
    const std::string cut = LogUtils::getString("%s", longText.c_str());
    // The line feed is added after the cut, so the longest result has one character more than
    // MAX_MESSAGE.
    ASSERT_EQ(cut.size(), LogUtils::MAX_MESSAGE + 1);
    EXPECT_EQ(cut, std::string(LogUtils::MAX_MESSAGE, 'x') + "\n");

    // Text of exactly the greatest length must pass uncut.
    const std::string exact(LogUtils::MAX_MESSAGE, 'y');
    EXPECT_EQ(line("%s", exact.c_str()), exact + "\n");
}

TEST(LogUtilsFormat, TaggedFormat) {
    // Only the tag is joined on; "%d" stays in place and is filled when the composed format is
    // used.
    EXPECT_STREQ(LogUtils::composeTagged("Board", "item %d"), "Board: item %d");
    EXPECT_EQ(line(LogUtils::composeTagged("Board", "item %d"), 12), "Board: item 12\n");
}

TEST(LogUtilsFormat, OverlongTagIsCutWithoutHalfAConversion) {
    // The tag fills the buffer up to where the format's "%ld" would be cut after "%l".
    const std::string tag(LogUtils::TAG_BUFFER - 1 - 2 - 2, 't');
    // Besides the terminator and the ": ", two characters are left, room for "%l" only. An
    // incomplete conversion is undefined in printf formats, so it has to be dropped whole.
    const char* composed = LogUtils::composeTagged(tag.c_str(), "%ld");
    EXPECT_EQ(std::string(composed), tag + ": ");

    // A tag longer than the buffer fills it up to the terminator, leaving no room for the
    // separator or the format.
    const std::string hugeTag(5000, 'u');
    EXPECT_EQ(std::string(LogUtils::composeTagged(hugeTag.c_str(), "x")).size(),
              LogUtils::TAG_BUFFER - 1);
}

TEST(LogUtilsLog, BackEndWritesTheLineToTheSystemLogAndTheConsole) {
    testing::internal::CaptureStderr();
    callLog("board %d ready", 7);
    const std::string err = testing::internal::GetCapturedStderr();
    // Once through the system log and once through the engine's console.
    const std::size_t first = err.find("board 7 ready");
    // An assertion, because the next search starts one past this position, and npos + 1 would wrap
    // round to 0.
    ASSERT_NE(first, std::string::npos) << err;
    EXPECT_NE(err.find("board 7 ready", first + 1), std::string::npos) << err;
    // The formatted line already ends with a line feed, so an output that added its own would
    // leave an empty line.
    EXPECT_EQ(err.find("\n\n"), std::string::npos) << "no empty lines: " << err;
}

// The first call passes a tag and a format, the second a format alone. With the switch off neither
// may write anything.
TEST(LogUtilsLog, BothFormsFollowTheDebugSwitch) {
    testing::internal::CaptureStderr();
    LogUtils::log("Tag", "value %d", 5);
    LogUtils::log("plain %d", 6);
    const std::string err = testing::internal::GetCapturedStderr();
    if (ON_DEBUG) {
        EXPECT_NE(err.find("Tag: value 5"), std::string::npos) << err;
        EXPECT_NE(err.find("plain 6"), std::string::npos) << err;
    } else {
        EXPECT_EQ(err, "");
    }
}

// --- fly animation ------------------------------------------------------------------------------

class LogUtilsFly : public testing::Test {
protected:
    void SetUp() override {
        scene = qe::Scene::create();
        qe::Director::getInstance().replaceScene(scene);
        // A step of zero seconds lets the director take up the new scene without moving any
        // animation on.
        qe::Director::getInstance().mainLoop(0.0f);
        node = qe::Node::create();
        node->setPosition(100.0f, 200.0f);
        scene->addChild(node);
    }

    void advance(float seconds) {
        // Frames of 1/20 s: the fly must not depend on the frame length.
        const int frames = static_cast<int>(seconds * 20.0f + 0.5f);
        // Adding half a frame before the cast rounds to the nearest count: 0.25 s gives 5 frames.
        for (int i = 0; i < frames; ++i) {
            qe::Director::getInstance().mainLoop(0.05f);
        }
    }

    qe::Scene* scene = nullptr;
    qe::Node* node = nullptr;
};

TEST_F(LogUtilsFly, RisesFadesAndHides) {
    // A rise of 36 over one second goes in two halves of 18, and the fade runs only during the
    // second.
    LogUtils::flyNode(node, 1.0f, 36.0f);

    // Halfway: the first move is (about) done, the fade has not begun.
    advance(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.0f);
    EXPECT_NEAR(node->getPositionY(), 218.0f, 1e-3f);
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_TRUE(node->isVisible());

    advance(0.25f);
    // Half of the second move adds 9 to the 18 already done, while the opacity has dropped to
    // about half of 255.
    EXPECT_NEAR(node->getPositionY(), 227.0f, 1e-3f);
    EXPECT_NEAR(node->getOpacity(), 127, 1);
    EXPECT_TRUE(node->isVisible());

    advance(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 236.0f);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_FALSE(node->isVisible());
    // Hidden, not removed: the score pictures are reused.
    EXPECT_EQ(node->getParent(), scene);
}

TEST_F(LogUtilsFly, RiseIsMeasuredFromWhereTheNodeIsAtTheCall) {
    node->setPosition(-40.0f, 10.0f);
    // A negative rise moves the node down. From 10 it reaches 0 after the first second and -10 at
    // the end, so the height is relative to the start and not an absolute target.
    LogUtils::flyNode(node, 2.0f, -20.0f);
    advance(1.0f);
    EXPECT_NEAR(node->getPositionY(), 0.0f, 1e-3f);
    advance(1.0f);
    EXPECT_FLOAT_EQ(node->getPositionX(), -40.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), -10.0f);
    EXPECT_FALSE(node->isVisible());
}
