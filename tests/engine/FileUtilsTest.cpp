#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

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
        // The text is the same on each call. The product modulo 10007 scatters the leading
        // numbers: i = 1 gives 7919 and i = 2 gives 15838 - 10007 = 5831. The largest product,
        // about 158 million, still fits an int.
        text += std::to_string(i * 7919 % 10007) + " dt 0.0166" + std::to_string(i % 97) + "\n";
    }
    return text;
}

// Writes text to DIR/plain.txt, compresses it to DIR/packed.gz and returns the packed bytes
// ("" when a step failed).
std::string packedCopy(const std::string& dir, const std::string& text) {
    std::string packed;
    // Each step needs the file made by the one before, and && stops at the first failure. The
    // plain file stays in the folder, where a test can read it too.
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
    // A file that is not compressed comes back unchanged. The string still holds the result of the
    // read before, so equality also shows that reading replaces the contents and does not append.
    ASSERT_TRUE(files().readFileDecompressing(dir + "/plain.txt", read));
    EXPECT_EQ(read, text);
    EXPECT_FALSE(files().readFileDecompressing(dir + "/none.gz", read));
    // A missing source is reported as a failure and must leave no temporary file beside the
    // target.
    EXPECT_FALSE(files().compressFile(dir + "/none.txt", dir + "/none.gz"));
    EXPECT_FALSE(files().isFileExist(dir + "/none.gz.tmp"));
}

TEST(FileUtilsTest, ACompressedFileCutShortGivesWhatCameBeforeTheCut) {
    const std::string dir = qetest::makeTempDir();
    const std::string text = manyLines();
    const std::string packed = packedCopy(dir, text);
    ASSERT_FALSE(packed.empty());
    // Half the bytes means the stream has no proper end and no gzip trailer with its checksum and
    // length. Reading must still succeed with whatever could be unpacked.
    ASSERT_TRUE(files().writeFileAtomically(dir + "/cut.gz", packed.substr(0, packed.size() / 2),
                                            false));
    std::string read;
    ASSERT_TRUE(files().readFileDecompressing(dir + "/cut.gz", read));
    // The bounds rule out an almost empty result and a complete one; the comparison after them
    // demands an exact prefix, with no damaged bytes at the end.
    EXPECT_GT(read.size(), text.size() / 4);
    EXPECT_LT(read.size(), text.size());
    EXPECT_EQ(read, text.substr(0, read.size()));
}

TEST(FileUtilsTest, TemporaryFoldersAndRemovals) {
    const std::string dir = files().makeTemporaryDirectory();
    ASSERT_FALSE(dir.empty());
    // Neither a nor a/b exists yet, so one call has to make both levels.
    ASSERT_TRUE(files().createDirectories(dir + "/a/b"));
    ASSERT_TRUE(files().writeFileAtomically(dir + "/a/b/f.txt", "x", false));
    EXPECT_NE(files().makeTemporaryDirectory(), dir);
    EXPECT_TRUE(files().removeFile(dir + "/a/b/f.txt"));
    EXPECT_FALSE(files().isFileExist(dir + "/a/b/f.txt"));
    EXPECT_TRUE(files().removeFile(dir + "/a/b/f.txt"));  // already gone
    ASSERT_TRUE(files().writeFileAtomically(dir + "/a/g.txt", "y", false));
    // The folder still holds a file and a subfolder, so the removal has to go down the tree.
    EXPECT_TRUE(files().removeDirectory(dir));
    EXPECT_FALSE(files().isFileExist(dir + "/a/g.txt"));
    EXPECT_NE(::access(dir.c_str(), F_OK), 0);
}

}  // namespace

namespace {

// The inode number belongs to the file and not to its name: it follows a rename and survives
// writing in place, while a new file gets its own. A missing file gives 0.
ino_t inodeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// The marker keeps a file that cannot be read apart from an empty one.
std::string contentsOf(const std::string& path) {
    std::string text;
    return files().readFile(path, text) ? text : std::string("<missing>");
}

}  // namespace

TEST(FileUtilsTest, ARewriteReplacesTheFileWholeAndReusesTheSpareOfItsLength) {
    const std::string dir = qetest::makeTempDir();
    const std::string path = dir + "/store.txt";
    const std::string spare = path + ".spare";
    struct Step {
        const char* contents;
        bool inPlace;  // written over the spare left by the write before
    };
    // The first write makes the file, the second a new one (the first becomes the spare); from
    // then on a write of the spare's length goes over it, another length makes a new file.
    const Step steps[] = {
        {"first 1\n", false}, {"secnd 2\n", false}, {"third 3\n", true}, {"fourth 44\n", false},
        {"fifth 555\n", false}, {"sixth 666\n", true}, {"seventh 7\n", true},
    };
    std::string previous = "<missing>";
    for (const Step& step : steps) {
        SCOPED_TRACE(step.contents);
        // Has to be read before the rewrite, which changes what the spare name refers to. If the
        // old spare was written over and took the main name, path now has this number. On the
        // first two writes there is no spare, so the value is 0 and matches nothing.
        const ino_t spareBefore = inodeOf(spare);
        ASSERT_TRUE(files().rewriteFileAtomically(path, step.contents, false));
        EXPECT_EQ(contentsOf(path), step.contents);
        // For example, "third 3" finds the spare "first 1" of equal length, 8 bytes with the
        // newline, and goes over it. "fourth 44" has 10 bytes against the 8 of "secnd 2", so it
        // needs a new file.
        EXPECT_EQ(inodeOf(path) == spareBefore, step.inPlace);
        // The first write replaces nothing, so there is no spare to compare yet.
        if (previous != "<missing>") {
            EXPECT_EQ(contentsOf(spare), previous) << "the replaced version is the spare";
        }
        EXPECT_FALSE(files().isFileExist(path + ".tmp"));
        previous = step.contents;
    }
    // A synced rewrite takes the same ways.
    ASSERT_TRUE(files().rewriteFileAtomically(path, "eighth 8\n", true));
    EXPECT_EQ(contentsOf(path), "eighth 8\n");
}

TEST(FileUtilsTest, ARewriteLeavesASpareWithAnotherNameAlone) {
    // A spare that is also another file's name (a hard link) is not written over: that file
    // would change with it.
    const std::string dir = qetest::makeTempDir();
    const std::string path = dir + "/store.txt";
    ASSERT_TRUE(files().rewriteFileAtomically(path, "one 1\n", false));
    ASSERT_TRUE(files().rewriteFileAtomically(path, "two 2\n", false));
    // The spare holds "one 1" at this point, and the link gives that same file a second name.
    ASSERT_EQ(::link((path + ".spare").c_str(), (dir + "/kept.txt").c_str()), 0);
    // The new text is as long as the spare, so length alone would allow writing over it, and
    // kept.txt would then read "six 6".
    ASSERT_TRUE(files().rewriteFileAtomically(path, "six 6\n", false));
    EXPECT_EQ(contentsOf(path), "six 6\n");
    EXPECT_EQ(contentsOf(dir + "/kept.txt"), "one 1\n");

    // A half-written temporary file from a killed write changes nothing.
    ASSERT_TRUE(files().writeFileAtomically(path + ".tmp.x", "x", false));
    // Puts a leftover under the very name a rewrite uses for its temporary file. The next rewrite
    // must cope with it and leave nothing there.
    ASSERT_EQ(std::rename((path + ".tmp.x").c_str(), (path + ".tmp").c_str()), 0);
    ASSERT_TRUE(files().rewriteFileAtomically(path, "ten 10\n", false));
    EXPECT_EQ(contentsOf(path), "ten 10\n");
    EXPECT_FALSE(files().isFileExist(path + ".tmp"));
}

// A run that keeps its writes in its data folder finds its cache and pictures folders there,
// whatever the home and XDG folders say, and lets go of them again.
TEST(FileUtilsTest, WritesKeptInAFolderStayOutOfTheHome) {
    qe::FileUtils& f = qe::FileUtils::getInstance();
    const std::string home = f.getHomeDirectory();
    f.keepWritesIn("/tmp/run-data/");
    EXPECT_EQ(f.getCachePath(), "/tmp/run-data/cache/");
    EXPECT_EQ(f.getPicturesPath(), "/tmp/run-data/Pictures");
    f.keepWritesIn("");
    EXPECT_EQ(f.getPicturesPath().compare(0, home.size(), home), 0) << f.getPicturesPath();
}

// The cache folder follows XDG_CACHE_HOME when it is an absolute path, else the home's .cache.
TEST(FileUtilsTest, TheCacheFolderIsTheXdgOneOrTheHomesCache) {
    // A null entry means the variable is not set at all. A trailing slash in either variable must
    // not be doubled in the result, and without a usable variable there is no cache path.
    const struct {
        const char* home;
        const char* xdgCache;
        const char* expected;
    } cases[] = {
        {"/home/ann", nullptr, "/home/ann/.cache/quintavo/"},
        {"/home/ann/", "", "/home/ann/.cache/quintavo/"},
        {"/home/ann", "/var/cache/ann/", "/var/cache/ann/quintavo/"},
        {"/home/ann", "relative/cache", "/home/ann/.cache/quintavo/"},
        {nullptr, "/var/cache/ann", "/var/cache/ann/quintavo/"},
        {nullptr, nullptr, ""},
    };
    const char* names[2] = {"HOME", "XDG_CACHE_HOME"};
    // The values are copied because setenv may invalidate the pointers getenv returned. Whether a
    // variable existed is kept separately, so that an unset one is unset again and not left empty.
    std::string saved[2];
    bool had[2];
    for (int i = 0; i < 2; ++i) {
        const char* value = std::getenv(names[i]);
        had[i] = value != nullptr;
        saved[i] = had[i] ? value : "";
    }
    auto put = [](const char* name, const char* value) {
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    };
    // Each row sets or unsets both variables, so nothing carries over from the row before. The
    // path has to be worked out anew on each call for the rows to differ.
    for (const auto& c : cases) {
        put("HOME", c.home);
        put("XDG_CACHE_HOME", c.xdgCache);
        EXPECT_EQ(files().getCachePath(), c.expected)
            << "HOME=" << (c.home ? c.home : "(none)") << " XDG_CACHE_HOME=" << (c.xdgCache ? c.xdgCache : "(none)");
    }
    // The checks above use EXPECT, which lets the test go on after a mismatch, so the environment
    // is restored even when a row fails.
    for (int i = 0; i < 2; ++i) {
        put(names[i], had[i] ? saved[i].c_str() : nullptr);
    }
}
