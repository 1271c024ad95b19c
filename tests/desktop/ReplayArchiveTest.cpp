/*
 * Archives five small recordings in turn and checks that the three newest remain as gzip files,
 * numbered from the newest, and that the current file is gone once archived.
 */
#include <gtest/gtest.h>

#include <string>

#include "HeadlessEngine.h"
#include "ReplayArchive.h"
#include "qe/FileUtils.h"

namespace {

TEST(ReplayArchiveTest, KeepsTheLastThreeRunsCompressed) {
    const std::string dir = qetest::makeTempDir();
    const ReplayArchive archive(dir);
    const qe::FileUtils& files = qe::FileUtils::getInstance();
    EXPECT_TRUE(archive.archiveCurrent());  // nothing recorded yet: nothing to do
    EXPECT_FALSE(files.isFileExist(archive.keptPath(1)));
    for (int run = 1; run <= 5; ++run) {
        ASSERT_TRUE(files.writeFileAtomically(archive.currentPath(),
                                              "run " + std::to_string(run) + "\n", false));
        ASSERT_TRUE(archive.archiveCurrent());
    }
    EXPECT_FALSE(files.isFileExist(archive.currentPath()));
    EXPECT_FALSE(files.isFileExist(archive.keptPath(4)));
    for (int n = 1; n <= ReplayArchive::KEPT; ++n) {
        std::string raw;
        ASSERT_TRUE(files.readFile(archive.keptPath(n), raw));
        EXPECT_EQ(raw.compare(0, 2, "\x1f\x8b"), 0) << "gzip magic in " << archive.keptPath(n);
        std::string text;
        ASSERT_TRUE(files.readFileDecompressing(archive.keptPath(n), text));
        // Number 1 is the newest: after five runs, n = 1 holds run 5, n = 2 run 4 and n = 3 run 3.
        // Runs 1 and 2 have dropped out, which is why no number 4 exists.
        EXPECT_EQ(text, "run " + std::to_string(6 - n) + "\n");
    }
}

}  // namespace
