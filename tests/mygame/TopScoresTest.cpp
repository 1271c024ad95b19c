#include "mygame/shell/TopScores.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "qe/FileUtils.h"
#include "qe/LocalTime.h"
#include "qe/Settings.h"

namespace {

using Entry = TopScores::Entry;

// Binary mode keeps line ends as they are, since the tests compare whole files byte for byte.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

class TopScoresTest : public testing::Test {
protected:
    void SetUp() override { dir = shelltest::freshSettings(); }
    std::string file() const { return dir + "/" + TopScores::FILE_NAME; }
    // The app quits and starts again on the same folder: the list is read from its file.
    void restart() {
        // The singleton lives on through the test, so reading entries() on another, empty folder
        // makes it let go of the list in memory; the next read after dir is opened again has to
        // come from the file.
        qe::Settings::getInstance().open(shelltest::makeTempDir());
        TopScores::getInstance().entries();
        qe::Settings::getInstance().open(dir);
    }
    std::string dir;
};

}  // namespace

// Best first; an equal score goes after the older one; the eleventh best drops out and a score
// below all ten does not enter.
TEST_F(TopScoresTest, KeepsTheTenBestInOrder) {
    TopScores& scores = TopScores::getInstance();
    EXPECT_TRUE(scores.entries().empty());
    // add() returns the rank counted from 1, or 0 when the score does not enter.
    EXPECT_EQ(scores.add(500, "2026-01-01"), 1);
    EXPECT_EQ(scores.add(900, "2026-01-02"), 1);
    EXPECT_EQ(scores.add(500, "2026-01-03"), 3) << "after the earlier 500";
    // Scores 1000 to 1006 each go in at the top, which fills the list to ten: these seven, then
    // 900 and the two 500s.
    for (int i = 0; i < 7; ++i) {
        scores.add(1000 + i, "2026-02-01");
    }
    ASSERT_EQ(scores.entries().size(), 10u);
    EXPECT_EQ(scores.entries().back(), (Entry{500, "2026-01-03"}));
    EXPECT_EQ(scores.add(400, "2026-03-01"), 0) << "below all ten";
    // Seven scores above 1000 or equal to it and the 900 stay ahead, so 600 ranks ninth. Both 500s
    // move down one and the later one becomes eleventh.
    EXPECT_EQ(scores.add(600, "2026-03-02"), 9);
    ASSERT_EQ(scores.entries().size(), 10u);
    EXPECT_EQ(scores.entries()[9], (Entry{500, "2026-01-01"})) << "the later 500 dropped out";
    EXPECT_EQ(scores.add(0, "2026-03-03"), 0) << "an empty game is no score";
}

// The newest entry is the last score that entered, wherever it stands; a score that does not
// enter changes nothing, and a list read again from its file has none.
TEST_F(TopScoresTest, KnowsItsNewestEntry) {
    TopScores& scores = TopScores::getInstance();
    EXPECT_EQ(scores.newestPlace(), 0);
    scores.add(900, "2026-01-01");
    scores.add(500, "2026-01-02");
    EXPECT_EQ(scores.newestPlace(), 2);
    scores.add(1500, "2026-01-03");
    EXPECT_EQ(scores.newestPlace(), 1);
    scores.add(0, "2026-01-04");
    EXPECT_EQ(scores.newestPlace(), 1);
    restart();
    EXPECT_EQ(scores.newestPlace(), 0);
}

// Each entry is written at once and read back after a restart; the date is today's.
TEST_F(TopScoresTest, SurvivesARestartWithItsDates) {
    qe::LocalTime day;
    day.year = 2026;
    day.month = 3;
    day.day = 4;
    // add() without a date takes it from the local time, so the clock is fixed before that call;
    // the second score brings its own date.
    qe::LocalTime::setFixed(day);
    EXPECT_EQ(TopScores::getInstance().add(12345), 1);
    qe::LocalTime::clearFixed();
    TopScores::getInstance().add(777, "2025-12-31");
    // Read before restart(), which shows that add() itself wrote the file. Month and day are
    // padded to two digits.
    EXPECT_EQ(readAll(file()), "# Quintavo top scores, version 1\n12345 2026-03-04\n777 2025-12-31\n");
    restart();
    EXPECT_EQ(TopScores::getInstance().entries(),
              (std::vector<Entry>{{12345, "2026-03-04"}, {777, "2025-12-31"}}));
}

// A damaged file is set aside (never overwritten), the list starts empty, and the next score is
// written to a fresh file.
TEST_F(TopScoresTest, DamagedFileIsSetAside) {
    // The last line breaks off inside an entry, with neither date nor line end, as after an
    // interrupted write.
    const std::string damaged = "# Quintavo top scores, version 1\n12345 2026-03-04\n77";
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the list is read.
    std::ofstream(file(), std::ios::binary) << damaged;
    restart();
    testing::internal::CaptureStderr();
    // This first read loads the file and prints the message, so it has to happen while stderr is
    // captured.
    const bool empty = TopScores::getInstance().entries().empty();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("damaged"), std::string::npos) << err;
    EXPECT_TRUE(empty);
    EXPECT_EQ(readAll(file() + ".corrupt-1"), damaged);
    EXPECT_FALSE(qe::FileUtils::getInstance().isFileExist(file()));
    TopScores::getInstance().add(50, "2026-03-05");
    EXPECT_EQ(readAll(file()), "# Quintavo top scores, version 1\n50 2026-03-05\n");
}

// A header alone is a valid empty list, and equal scores may stand in either date order. Each
// refused text breaks one rule, such as a missing final line end, rising scores, a leading zero,
// or 3000000000, which is beyond a signed 32-bit integer.
TEST(TopScoresFile, OnlyWhatTheListWritesParses) {
    const std::string h = "# Quintavo top scores, version 1\n";
    const struct {
        std::string text;
        bool ok;
    } cases[] = {
        {h, true},
        {h + "900 2026-01-02\n500 2026-01-01\n", true},
        {h + "500 2026-01-01\n500 2025-01-01\n", true},
        {"", false},
        {"# Quintavo settings, version 1\n", false},
        {h + "900 2026-01-02", false},
        {h + "500 2026-01-01\n900 2026-01-02\n", false},
        {h + "0900 2026-01-02\n", false},
        {h + "-5 2026-01-02\n", false},
        {h + "0 2026-01-02\n", false},
        {h + "3000000000 2026-01-02\n", false},
        {h + "900 2026-13-02\n", false},
        {h + "900 2026-1-2\n", false},
        {h + "900  2026-01-02\n", false},
        {h + "900\n", false},
        {h + "\n", false},
    };
    for (const auto& c : cases) {
        std::vector<Entry> list;
        EXPECT_EQ(TopScores::parse(c.text, list), c.ok) << c.text;
    }
    // Every line is valid and equal scores are allowed, so the count alone makes this text fail.
    std::string eleven = h;
    for (int i = 0; i < 11; ++i) {
        eleven += "900 2026-01-02\n";
    }
    std::vector<Entry> list;
    EXPECT_FALSE(TopScores::parse(eleven, list)) << "more than ten";
}
