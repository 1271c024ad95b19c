/*
 * Checks how TextLines splits a text into lines, numbers them, and stops at a limit with an error
 * naming the file and line. The tests pull lines with next, mostly through allLines, and then ask
 * the same reader for its number and error.
 */
#include "TextLines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing::ElementsAre;

// Reads on from where the reader stands, so a test may take some lines first. The loop ends both
// at the end of the text and at a refusal; only error() tells them apart.
std::vector<std::string> allLines(TextLines& lines) {
    std::vector<std::string> out;
    for (std::string line; lines.next(line);) {
        out.push_back(line);
    }
    return out;
}

TEST(TextLinesTest, GivesEachLineWithItsNumber) {
    const std::string text = "a\n\nb c\nlast";
    const std::string name = "f.txt";
    TextLines lines(text, name);
    std::string line;
    ASSERT_TRUE(lines.next(line));
    EXPECT_EQ(line, "a");
    EXPECT_EQ(lines.number(), 1);
    EXPECT_TRUE(lines.hadLineFeed());
    EXPECT_THAT(allLines(lines), ElementsAre("", "b c", "last"));
    // The last line has no line feed after it, and the number stays at 4 once next has returned
    // false.
    EXPECT_FALSE(lines.hadLineFeed());
    EXPECT_EQ(lines.number(), 4);
    EXPECT_EQ(lines.error(), "");
    EXPECT_EQ(lines.at("why"), "f.txt:4: why");
}

TEST(TextLinesTest, ALineOverItsLimitEndsTheReadingAtThatLine) {
    const std::string text = "12345\n123456\nnever\n";
    const std::string name = "f.txt";
    // The limits are 1000 bytes for the text and 5 for a line: "12345" just fits, "123456" does
    // not.
    TextLines lines(text, name, 1000, 5);
    EXPECT_THAT(allLines(lines), ElementsAre("12345"));
    EXPECT_EQ(lines.error(), "f.txt:2: the line is longer than 5 bytes");
}

// A text is read one byte past its limit: the lines before the limit are taken, the line the
// limit falls in is where it is refused, whether or not a line feed ends it there.
TEST(TextLinesTest, ATextOverItsLimitIsRefusedAtTheLineTheLimitFallsIn) {
    const struct {
        std::string text;
        std::size_t lines;
        const char* error;
    } cases[] = {
        {"ab\ncd\nef", 3, ""},  // 8 bytes: the whole text
        {"ab\ncd\nefg", 2, "f.txt:3: the text goes on past 8 bytes"},
        {"ab\ncd\nef\n", 2, "f.txt:3: the text goes on past 8 bytes"},
        {"ab\ncdefgh\n", 1, "f.txt:2: the text goes on past 8 bytes"},
    };
    const std::string name = "f.txt";
    for (const auto& c : cases) {
        TextLines lines(c.text, name, 8, 100);
        EXPECT_EQ(allLines(lines).size(), c.lines) << c.text;
        EXPECT_THAT(lines.error(), testing::StartsWith(c.error)) << c.text;
        // Every string starts with an empty one, so the case without an error needs this second
        // check.
        EXPECT_EQ(lines.error().empty(), std::string(c.error).empty()) << c.text;
    }
}

TEST(TextLinesTest, AFileNameIsEscapedInMessages) {
    const std::string text = "x\n";
    // The bytes e2 80 ae are UTF-8 for U+202E, which reverses the direction of displayed text.
    const std::string name = "bad\nname\xe2\x80\xae.txt";
    TextLines lines(text, name);
    std::string line;
    ASSERT_TRUE(lines.next(line));
    EXPECT_EQ(lines.at("why"), "bad\\x0aname\\u202e.txt:1: why");
}

}  // namespace
