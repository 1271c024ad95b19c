/*
 * Parses input scripts from strings and files and compares the resulting events, error texts and
 * deliveries to the input queue. For the parsing tests, describe turns an event into a short
 * string, so a whole script can be compared as one ordered list. The tests of bad input expect the
 * file name, the number of the first bad line and a reason, with no events kept. Delivery goes
 * through beforeFrame into the single shared InputQueue, which the test empties before and after
 * use. The last tests cover the limits on touches in a frame and on the length of a line.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "HeadlessEngine.h"
#include "InputLimits.h"
#include "InputScript.h"
#include "qe/InputQueue.h"

namespace {

using Kind = qe::InputQueue::Kind;
using testing::HasSubstr;

// "FRAME kind id:x,y ..." for compact comparisons.
std::string describe(const InputScript::Event& event) {
    // Indexed by the numeric value of the event's kind, so the order must match the enumerators of
    // InputQueue::Kind; a kind inserted there would shift the names after it.
    static const char* const names[] = {"began",     "moved",   "ended",
                                        "cancelled", "pressed", "released", "text"};
    std::string out = std::to_string(event.frame) + " " + names[int(event.kind)];
    if (event.kind == Kind::KeyPressed || event.kind == Kind::KeyReleased) {
        return out + " " + std::to_string(event.keyCode);
    }
    if (event.kind == Kind::Text) {
        return out + " [" + event.text + "]";
    }
    for (const qe::InputQueue::TouchPoint& t : event.touches) {
        // snprintf cuts off a point that does not fit instead of writing past the buffer. %g drops
        // trailing zeros, which is why the expected strings read 100 and 110.5.
        char point[64];
        std::snprintf(point, sizeof point, " %d:%g,%g", t.id, double(t.location.x),
                      double(t.location.y));
        out += point;
    }
    return out;
}

std::vector<std::string> describeAll(const InputScript& script) {
    std::vector<std::string> out;
    for (const InputScript::Event& e : script.getEvents()) {
        out.push_back(describe(e));
    }
    return out;
}

// Events are sorted by frame, and those of the same frame keep the order of their lines: frame 3
// is written late but comes first, while the move of frame 12 stays ahead of its end. One key line
// gives two events, pressed and released, in the same frame. Tabs, a CRLF ending, blank lines and
// trailing comments are mixed in to show that they change nothing.
TEST(InputScriptTest, ParsesEveryKindOfLineInFrameOrder) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(
        script.parse("# a replay\n"
                     "\n"
                     "10 began 0 100 200   # one finger\n"
                     "12\tmoved 0 110.5 -3 1 5 6\n"
                     "12 ended 0 110.5 -3\r\n"
                     "3 cancelled 2 0 0\n"
                     "30 key 6\n"
                     "   \n",
                     "moves.txt", error))
        << error;
    EXPECT_THAT(
        describeAll(script),
        testing::ElementsAre("3 cancelled 2:0,0", "10 began 0:100,200", "12 moved 0:110.5,-3 1:5,6",
                             "12 ended 0:110.5,-3", "30 pressed 6", "30 released 6"));
}

TEST(InputScriptTest, ATextLineIsOneQuotedTextWithTheMessagesEscapes) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.parse("5 text \"Ann B\"   # typed\n"
                             "5 key 66\n"
                             "6 text \"# not a comment \\\"quoted\\\" \\\\ \\x41\\u00e9\"  # one\n"
                             "7 text \"\xe6\x97\xa5\"\n"
                             "8 text \"" + std::string(256, 'z') + "\"\n",
                             "text.txt", error))
        << error;
    EXPECT_THAT(describeAll(script),
                testing::ElementsAre("5 text [Ann B]", "5 pressed 66", "5 released 66",
                                     "6 text [# not a comment \"quoted\" \\ A\xc3\xa9]", "7 text [\xe6\x97\xa5]",
                                     "8 text [" + std::string(256, 'z') + "]"));
    // What a text line writes reads back as the same text, whatever it holds.
    for (const std::string& text : {std::string("a\"b\\c#d"), std::string("\x01\t\xe2\x80\xae\xc3\xa9"),
                                    std::string(" lead and trail ")}) {
        std::string back;
        std::string reason;
        ASSERT_TRUE(InputScript::unquoteText(InputScript::quoteText(text), back, reason)) << reason;
        EXPECT_EQ(back, text);
        // Reads the quoted form again as part of a whole line with a comment after it, so a quote
        // or '#' inside the text must not end it early.
        EXPECT_TRUE(script.parse("0 text " + InputScript::quoteText(text) + " # c\n", "t.txt", error)) << error;
    }
}

// A drag of n points spans n + 1 frames. The first has three points from frame 5: it begins at
// 10,20, moves in frames 6 and 7, and ends in frame 8 where the last move left it. Drags merge
// with other lines by frame, then by line order, so frame 6 holds the first drag's move, the plain
// touch and the second drag's move.
TEST(InputScriptTest, ADragBeginsMovesOncePerFrameAndEndsTheFrameAfter) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(
        script.parse("5 drag 1 10 20 30 40 50 60\n"
                     "6 began 0 1 1\n"
                     "5 drag 2 0 0 9 9\n",
                     "drag.txt", error))
        << error;
    EXPECT_THAT(describeAll(script),
                testing::ElementsAre("5 began 1:10,20", "5 began 2:0,0", "6 moved 1:30,40",
                                     "6 began 0:1,1", "6 moved 2:9,9", "7 moved 1:50,60",
                                     "7 ended 2:9,9", "8 ended 1:50,60"));
}

// The line is a std::string because some rows are built from long runs of letters; the reason is a
// fragment of the expected error.
struct BadLine {
    std::string line;
    const char* reason;
};

TEST(InputScriptTest, TheFirstBadLineIsNamedWithItsNumber) {
    const BadLine cases[] = {
        {"began 0 1 2", "expected a frame number"},
        {"-1 began 0 1 2", "expected a frame number"},
        {"1.5 began 0 1 2", "expected a frame number"},
        {"7", "missing the event"},
        {"7 tap 0 1 2", "unknown event 'tap'"},
        {"7 began", "needs touches as ID X Y"},
        {"7 began 0 1", "needs touches as ID X Y"},
        {"7 moved 0 1 2 3 4", "needs touches as ID X Y"},
        {"7 began -1 1 2", "expected a touch id"},
        {"7 began x 1 2", "expected a touch id"},
        {"7 began 0 1 y", "expected coordinates"},
        {"7 began 0 nan 2", "expected coordinates"},
        {"7 began 0 1 2 0 3 4", "appears twice in one batch"},
        {"7 key", "'key' needs one key code"},
        {"7 key back", "'key' needs one key code"},
        {"7 key 6 6", "'key' needs one key code"},
        {"7 drag 0 1 2", "'drag' needs ID X1 Y1 X2 Y2"},
        {"7 drag 0 1 2 3", "'drag' needs ID X1 Y1 X2 Y2"},
        {"7 drag 0 1 2 3 4 5", "'drag' needs ID X1 Y1 X2 Y2"},
        {"7 drag 0 1 2 3 z", "expected coordinates"},
        {"18446744073709551614 drag 0 1 2 3 4", "past the last frame a run may have"},
        {"1440000 drag 0 1 2 3 4", "the drag runs past the last frame"},
        {"1440001 key 6", "past the last frame a run may have, 1440000"},
        {"7 \xe2\x80\xae\x65\x6d\x61\x67 0 1 1", "unknown event '\\u202eemag'"},
        {"7 text", "'text' needs one quoted text"},
        {"7 text Ann", "'text' needs one quoted text, as \"Ann B\", got 'Ann'"},
        {"7 text \"Ann", "'text' needs one quoted text"},
        {"7 text \"Ann\" \"B\"", "'text' needs one quoted text"},
        {"7 text \"Ann\"B", "'text' needs one quoted text"},
        {"7 text \"\"", "'text' needs one character or more"},
        {"7 text \"a\\qb\"", "unknown escape"},
        {"7 text \"a\\x4\"", "unknown escape"},
        {"7 text \"\\ud800\"", "unknown escape"},
        {"7 text \"\xff\"", "the text is not UTF-8: '\\xff'"},
        {"7 text \"\\xc3\"", "the text is not UTF-8"},
        {"7 text \"\xe2\x82\"", "the text is not UTF-8"},
        {"7 text \"" + std::string(257, 'a') + "\"", "longer than 256 bytes"},
        {"7 text \"" + std::string(255, 'a') + "\\u00e9\"", "longer than 256 bytes"},
    };
    for (const BadLine& c : cases) {
        InputScript script;
        std::string error;
        // Puts the tested line third, after a comment and a valid event, with another bad line
        // behind it. The error must therefore count comment lines and stop at the first bad line.
        const std::string text = std::string("# header\n1 began 0 1 1\n") + c.line + "\nbad\n";
        EXPECT_FALSE(script.parse(text, "s.txt", error)) << c.line;
        EXPECT_THAT(error, testing::StartsWith("s.txt:3: ")) << c.line;
        EXPECT_THAT(error, HasSubstr(c.reason)) << c.line;
        EXPECT_TRUE(script.getEvents().empty());
    }
}

TEST(InputScriptTest, AnUnreadableFileIsAnError) {
    InputScript script;
    std::string error;
    const std::string path = qetest::makeTempDir() + "/missing.txt";
    EXPECT_FALSE(script.load(path, error));
    // No line number here, unlike a parse error, since no line was read.
    EXPECT_EQ(error, path + ": cannot read the input script");

    const std::string good = qetest::makeTempDir() + "/good.txt";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before load opens it.
    std::ofstream(good) << "0 key 134\n";
    EXPECT_TRUE(script.load(good, error)) << error;
    EXPECT_EQ(script.getEvents().size(), 2u);
}

TEST(InputScriptTest, EachFrameGetsItsEventsOnce) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.parse("2 began 0 1 1\n4 ended 0 1 1\n", "s.txt", error));
    // The queue is shared by the whole process, so it is emptied first to drop leftovers, and
    // again at the end for later tests.
    qe::InputQueue& queue = qe::InputQueue::getInstance();
    queue.clear();
    script.beforeFrame(0);
    script.beforeFrame(1);
    EXPECT_TRUE(queue.empty());
    script.beforeFrame(2);
    EXPECT_FALSE(queue.empty());
    // Empties the queue so that the next check sees only what a second call for the same frame
    // adds.
    queue.clear();
    script.beforeFrame(2);
    EXPECT_TRUE(queue.empty()) << "a frame's events are sent once";
    script.beforeFrame(3);
    EXPECT_TRUE(queue.empty());
    // Jumps over frame 4, where the touch ends. Losing that event would leave the finger down for
    // the rest of the run.
    script.beforeFrame(9);
    EXPECT_FALSE(queue.empty()) << "events of frames passed over are sent late, not lost";
    queue.clear();
}

}  // namespace

namespace {

// "FRAME KIND 0 1 1 1 2 2 ..." with n touches, ids from `firstId`.
std::string batch(unsigned long frame, const char* kind, std::size_t n, int firstId = 0) {
    std::string line = std::to_string(frame) + " " + kind;
    for (std::size_t i = 0; i < n; ++i) {
        // Consecutive ids keep the batch free of duplicates, so a test that wants a repeat has to
        // add it itself.
        line += " " + std::to_string(firstId + int(i)) + " 1 2";
    }
    return line + "\n";
}

}  // namespace

// A frame takes at most InputLimits::MAX_TOUCHES_PER_FRAME touches, counted over all its
// batches and the drags that reach into it.
TEST(InputScriptTest, AFrameTakesABoundedNumberOfTouches) {
    const std::size_t most = InputLimits::MAX_TOUCHES_PER_FRAME;
    const struct {
        std::string text;
        const char* error;  // "" when it is taken
    } cases[] = {
        {batch(3, "began", most), ""},
        {batch(3, "began", most + 1),
         "s.txt:1: a batch of 1025 touches; a frame takes at most 1024"},
        {batch(3, "began", most / 2) + batch(3, "moved", most / 2), ""},
        {batch(3, "began", most / 2) + batch(4, "moved", most / 2) +
             batch(3, "ended", most / 2 + 1),
         "s.txt:3: frame 3 gets more than 1024 touches"},
        {batch(3, "began", most) + "2 drag 7 1 1 2 2\n", "s.txt:2: frame 3 gets more than 1024"},
    };
    for (const auto& c : cases) {
        InputScript script;
        std::string error;
        EXPECT_EQ(script.parse(c.text, "s.txt", error), std::string(c.error).empty()) << c.error;
        EXPECT_THAT(error, testing::StartsWith(c.error));
    }
}

// The duplicate check of a batch is one pass: a batch of the most touches a frame takes is
// read whole, and a repeat at its very end is still found.
TEST(InputScriptTest, ARepeatedIdAnywhereInALargeBatchIsFound) {
    const std::size_t most = InputLimits::MAX_TOUCHES_PER_FRAME;
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.parse(batch(0, "began", most), "s.txt", error)) << error;
    ASSERT_EQ(script.getEvents().size(), 1u);
    EXPECT_EQ(script.getEvents()[0].touches.size(), most);
    EXPECT_EQ(script.getEvents()[0].touches.back().id, int(most) - 1);

    // One touch below the limit, so that the repeat added at the end makes exactly 1024 and the
    // refusal can only come from the duplicate id, not from the count.
    std::string repeated = batch(0, "began", most - 1);
    // Removes the line break batch ends with, so the extra touch joins the same line.
    repeated.pop_back();
    repeated += " 0 5 5\n";
    EXPECT_FALSE(script.parse(repeated, "s.txt", error));
    EXPECT_EQ(error, "s.txt:1: touch id 0 appears twice in one batch");
}

TEST(InputScriptTest, ALineOrAFileOverItsLimitIsRefusedWithItsLine) {
    const std::string dir = qetest::makeTempDir();
    const std::string path = dir + "/long.txt";
    std::ofstream(path) << "0 key 6\n# " << std::string(InputLimits::MAX_LINE_BYTES, 'x') << "\n";
    InputScript script;
    std::string error;
    EXPECT_FALSE(script.load(path, error));
    EXPECT_EQ(error, path + ":2: the line is longer than 65536 bytes");
    EXPECT_TRUE(script.getEvents().empty());
}
