/*
 * Checks the trace writer from its text helpers up to the file it leaves on disk. The first two
 * tests compare the JSON text returned for strings and numbers with tables of expected results.
 * The other two drive the one shared Trace instance through open, emit and close and read the file
 * back. Since that instance outlives a test, the one that opens it successfully also closes it
 * before it ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "HeadlessEngine.h"
#include "qe/Director.h"
#include "qe/Trace.h"

namespace {

using qe::Trace;

// Binary mode keeps line ends as they are on disk, so the comparison is byte for byte. An empty
// file yields an empty string.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The input is a std::string because one case holds a zero byte: with its explicit length of 5,
// the text keeps the zero and the x after it.
struct StringCase {
    std::string in;
    std::string json;
};

TEST(TraceTest, StringsAreEscapedForJson) {
    const StringCase cases[] = {
        {"MenuGame", "\"MenuGame\""},
        {"", "\"\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\path", "\"C:\\\\path\""},
        {"a\nb\tc\rd", "\"a\\nb\\tc\\rd\""},
        {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
        {std::string("nul\0x", 5), "\"nul\\u0000x\""},
        {"caf\xc3\xa9", "\"caf\xc3\xa9\""},
    };
    for (const StringCase& c : cases) {
        EXPECT_EQ(Trace::str(c.in), c.json) << "for " << c.json;
    }
}

struct NumberCase {
    double in;
    const char* json;
};

TEST(TraceTest, NumbersPrintTheShortestTextThatReadsBack) {
    // Infinity and NaN have no JSON number, so null is expected. 0.1f widened to double is no
    // longer the double 0.1, hence its 17 digits.
    const NumberCase cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {960.0, "960"},
        {540.0 * 1080.0 / 1920.0, "303.75"},
        {0.5, "0.5"},
        {-2.25, "-2.25"},
        {1.0 / 3.0, "0.3333333333333333"},
        {double(0.1f), "0.10000000149011612"},
        {1e21, "1e+21"},
        {std::numeric_limits<double>::infinity(), "null"},
        {std::nan(""), "null"},
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(Trace::num(c.in), c.json);
    }
    // Written as a subtraction because 2147483648 alone does not fit an int.
    EXPECT_EQ(Trace::num(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(Trace::array({Trace::num(540), Trace::num(960)}), "[540,960]");
    EXPECT_EQ(Trace::array({}), "[]");
    EXPECT_EQ(Trace::boolean(true), "true");
}

TEST(TraceTest, EmitWritesOneObjectPerLineWithTheDirectorsFrame) {
    const std::string path = qetest::makeTempDir() + "/trace.jsonl";
    Trace& trace = Trace::getInstance();
    trace.emit("before-open");  // nowhere to go: ignored
    ASSERT_TRUE(trace.open(path));
    EXPECT_TRUE(trace.isOpen());
    // Read once for all three events: no frame runs between them, so each line must carry this
    // same number.
    const std::string frame = std::to_string(qe::Director::getInstance().getTotalFrames());
    trace.emit("exit");
    trace.emit("scene", {{"name", Trace::str("Splash")}});
    trace.emit("start", {{"size", Trace::array({Trace::num(540), Trace::num(960)})},
                         {"seed", Trace::num(3723)}});
    // The file is complete line by line, before it is closed.
    const std::string expected =
        "{\"frame\":" + frame + ",\"event\":\"exit\"}\n" + "{\"frame\":" + frame +
        ",\"event\":\"scene\",\"name\":\"Splash\"}\n" + "{\"frame\":" + frame +
        ",\"event\":\"start\",\"size\":[540,960],\"seed\":3723}\n";
    EXPECT_EQ(readAll(path), expected);
    trace.close();
    EXPECT_FALSE(trace.isOpen());
    trace.emit("after-close");
    EXPECT_EQ(readAll(path), expected);

    // Opening again starts a new trace.
    ASSERT_TRUE(trace.open(path));
    trace.close();
    EXPECT_EQ(readAll(path), "");
}

TEST(TraceTest, AFileThatCannotBeCreatedIsReported) {
    // Nothing creates the directory named missing, so no file can be made inside it.
    EXPECT_FALSE(Trace::getInstance().open(qetest::makeTempDir() + "/missing/trace.jsonl"));
    EXPECT_FALSE(Trace::getInstance().isOpen());
}

}  // namespace
