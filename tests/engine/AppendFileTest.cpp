/*
 * Checks that appended data can be read back through FileUtils while the file is still open, and
 * that a failed open leaves the object closed. Data goes in through AppendFile and is read by a
 * separate path after each step.
 */
#include <gtest/gtest.h>

#include <string>

#include "HeadlessEngine.h"
#include "qe/AppendFile.h"
#include "qe/FileUtils.h"

namespace {

std::string contents(const std::string& path) {
    std::string text;
    qe::FileUtils::getInstance().readFile(path, text);
    return text;
}

TEST(AppendFileTest, EachAppendIsInTheFileAtOnce) {
    // What a process killed right after an append leaves: everything appended so far.
    const std::string path = qetest::makeTempDir() + "/log.txt";
    ASSERT_TRUE(qe::FileUtils::getInstance().writeFileAtomically(path, "old text\n", false));
    qe::AppendFile file;
    ASSERT_TRUE(file.open(path));
    EXPECT_EQ(contents(path), "");  // opening empties it
    ASSERT_TRUE(file.append("0 dt 0.1\n"));
    EXPECT_EQ(contents(path), "0 dt 0.1\n");
    ASSERT_TRUE(file.append(std::string(100000, 'x')));
    // 9 bytes from the first line plus 100000, a block large enough to outgrow a small write
    // buffer.
    EXPECT_EQ(contents(path).size(), 100009u);
    file.close();
    EXPECT_FALSE(file.isOpen());
    EXPECT_FALSE(file.append("more"));
}

// The parent folders do not exist, and open() must not create them.
TEST(AppendFileTest, AFileThatCannotBeMadeIsRefused) {
    qe::AppendFile file;
    EXPECT_FALSE(file.open(qetest::makeTempDir() + "/no/such/folder/log.txt"));
    EXPECT_FALSE(file.isOpen());
}

}  // namespace
