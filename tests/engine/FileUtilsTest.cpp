#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "HeadlessEngine.h"
#include "qe/FileUtils.h"

namespace {

const qe::FileUtils& files() {
    return qe::FileUtils::getInstance();
}

// Text that compresses into several deflate blocks' worth, so a cut lands inside the stream.
std::string manyLines() {
    std::string text;
    for (int i = 0; i < 20000; ++i) {
        text += std::to_string(i * 7919 % 10007) + " dt 0.0166" + std::to_string(i % 97) + "\n";
    }
    return text;
}

// Writes text to DIR/plain.txt, compresses it to DIR/packed.gz and returns the packed bytes
// ("" when a step failed).
std::string packedCopy(const std::string& dir, const std::string& text) {
    std::string packed;
    const bool ok = files().writeFileAtomically(dir + "/plain.txt", text, false) &&
                    files().compressFile(dir + "/plain.txt", dir + "/packed.gz") &&
                    files().readFile(dir + "/packed.gz", packed);
    return ok ? packed : std::string();
}

TEST(FileUtilsTest, ACompressedFileReadsBackAsItWasAndAPlainOneAsItIs) {
    const std::string dir = qetest::makeTempDir();
    const std::string text = manyLines();
    const std::string packed = packedCopy(dir, text);
    ASSERT_FALSE(packed.empty());
    EXPECT_LT(packed.size(), text.size() / 3);

    std::string read;
    ASSERT_TRUE(files().readFileDecompressing(dir + "/packed.gz", read));
    EXPECT_EQ(read, text);
    ASSERT_TRUE(files().readFileDecompressing(dir + "/plain.txt", read));
    EXPECT_EQ(read, text);
    EXPECT_FALSE(files().readFileDecompressing(dir + "/none.gz", read));
    EXPECT_FALSE(files().compressFile(dir + "/none.txt", dir + "/none.gz"));
    EXPECT_FALSE(files().isFileExist(dir + "/none.gz.tmp"));
}

TEST(FileUtilsTest, ACompressedFileCutShortGivesWhatCameBeforeTheCut) {
    const std::string dir = qetest::makeTempDir();
    const std::string text = manyLines();
    const std::string packed = packedCopy(dir, text);
    ASSERT_FALSE(packed.empty());
    ASSERT_TRUE(files().writeFileAtomically(dir + "/cut.gz", packed.substr(0, packed.size() / 2),
                                            false));
    std::string read;
    ASSERT_TRUE(files().readFileDecompressing(dir + "/cut.gz", read));
    EXPECT_GT(read.size(), text.size() / 4);
    EXPECT_LT(read.size(), text.size());
    EXPECT_EQ(read, text.substr(0, read.size()));
}

TEST(FileUtilsTest, TemporaryFoldersAndRemovals) {
    const std::string dir = files().makeTemporaryDirectory();
    ASSERT_FALSE(dir.empty());
    ASSERT_TRUE(files().createDirectories(dir + "/a/b"));
    ASSERT_TRUE(files().writeFileAtomically(dir + "/a/b/f.txt", "x", false));
    EXPECT_NE(files().makeTemporaryDirectory(), dir);
    EXPECT_TRUE(files().removeFile(dir + "/a/b/f.txt"));
    EXPECT_FALSE(files().isFileExist(dir + "/a/b/f.txt"));
    EXPECT_TRUE(files().removeFile(dir + "/a/b/f.txt"));  // already gone
    ASSERT_TRUE(files().writeFileAtomically(dir + "/a/g.txt", "y", false));
    EXPECT_TRUE(files().removeDirectory(dir));
    EXPECT_FALSE(files().isFileExist(dir + "/a/g.txt"));
    EXPECT_NE(::access(dir.c_str(), F_OK), 0);
}

}  // namespace
