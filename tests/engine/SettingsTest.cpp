/*
 * Checks how settings are kept in memory, written to a text file and read back, with a fresh
 * temporary folder for each test. The settings object is a singleton, and calling open() on a
 * folder replaces its values with what that folder's file holds, so reopening stands in for a
 * restart of the program. Sets stay pending until endFrame(), flush() or commit() writes them.
 * Damaged files must yield defaults and be kept under another name.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "HeadlessEngine.h"
#include "qe/Director.h"
#include "qe/Settings.h"
#include "qe/Trace.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps line endings as stored, so contents can be compared byte for byte. A file that
// cannot be opened reads as an empty string, just like an empty file.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces what the file held. The temporary stream is destroyed at the end of the statement, so
// the text is on file before the caller goes on.
void writeAll(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = qetest::makeTempDir();
        settings().open(m_dir);
    }

    static qe::Settings& settings() { return qe::Settings::getInstance(); }
    std::string file() const { return m_dir + "/settings.txt"; }

    std::string m_dir;
};

TEST_F(SettingsTest, ValuesSurviveAReopen) {
    settings().setIntegerForKey("LEVEL_KEY", 4);
    settings().setIntegerForKey("LOW", INT_MIN);
    settings().setIntegerForKey("HIGH", INT_MAX);
    settings().setBoolForKey("TUTORIAL_KEY", true);
    settings().setBoolForKey("SOUND_STATE_KEY", false);
    settings().endFrame(0.5);

    // Opening another folder and coming back reads everything from the file.
    settings().open(qetest::makeTempDir());
    // The default of 1 shows that the 4 set before has left memory; otherwise the reads below
    // could succeed without touching the file. Their defaults differ from the stored values for
    // the same reason.
    EXPECT_EQ(settings().getIntegerForKey("LEVEL_KEY", 1), 1);
    settings().open(m_dir);

    EXPECT_EQ(settings().getIntegerForKey("LEVEL_KEY", 1), 4);
    EXPECT_EQ(settings().getIntegerForKey("LOW", 0), INT_MIN);
    EXPECT_EQ(settings().getIntegerForKey("HIGH", 0), INT_MAX);
    EXPECT_TRUE(settings().getBoolForKey("TUTORIAL_KEY", false));
    EXPECT_FALSE(settings().getBoolForKey("SOUND_STATE_KEY", true));
    EXPECT_EQ(settings().getIntegerForKey("EXP_KEY", 7), 7);
}

TEST_F(SettingsTest, MissingFileMeansDefaultsAndNoWarning) {
    testing::internal::CaptureStderr();
    settings().open(qetest::makeTempDir() + "/not/yet/there");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(settings().getBoolForKey("MUSIC_STATE_KEY", true));
    settings().setIntegerForKey("EXP_KEY", 3);
    // The folder does not exist when it is opened, so this write has to create the missing levels
    // of the path too.
    settings().flush();
    EXPECT_TRUE(fs::exists(settings().getFilePath()));
}

TEST_F(SettingsTest, SetsOfOneFrameAreWrittenTogetherAtItsEnd) {
    settings().setIntegerForKey("HIGH_SCORE_KEY", 0);
    settings().endFrame(0.1);
    const int before = settings().getWriteCount();

    // 50 sets of one key, and a bool after them, must end in a single write that holds the last
    // score, 2500.
    for (int score = 50; score <= 2500; score += 50) {
        settings().setIntegerForKey("HIGH_SCORE_KEY", score);
    }
    settings().setBoolForKey("TUTORIAL_KEY", true);
    EXPECT_TRUE(settings().hasPendingWrites());
    EXPECT_EQ(settings().getWriteCount(), before) << "nothing is written before the frame ends";
    settings().endFrame(0.2);

    EXPECT_EQ(settings().getWriteCount(), before + 1);
    EXPECT_FALSE(settings().hasPendingWrites());
    const std::string text = readAll(file());
    EXPECT_THAT(text, testing::HasSubstr("HIGH_SCORE_KEY int 2500\n"));
    EXPECT_THAT(text, testing::HasSubstr("TUTORIAL_KEY bool true\n"));

    settings().endFrame(0.3);
    EXPECT_EQ(settings().getWriteCount(), before + 1) << "a frame without sets writes nothing";
}

TEST_F(SettingsTest, ALeftoverTemporaryFileLeavesThePreviousFileIntact) {
    settings().setIntegerForKey("LEVEL_KEY", 3);
    settings().flush();
    const std::string previous = readAll(file());
    // A write killed half-way leaves its temporary file behind, never a half-written store.
    writeAll(file() + ".tmp", "# Quintavo settings, version 1\nLEVEL_KEY in");

    settings().open(m_dir);
    EXPECT_EQ(settings().getIntegerForKey("LEVEL_KEY", 1), 3);
    EXPECT_EQ(readAll(file()), previous);
    EXPECT_FALSE(fs::exists(file() + ".corrupt-1"));

    settings().setIntegerForKey("LEVEL_KEY", 4);
    // The stale temporary file must not block a new write: the next commit goes through and leaves
    // no .tmp behind.
    settings().commit();
    settings().open(m_dir);
    EXPECT_EQ(settings().getIntegerForKey("LEVEL_KEY", 1), 4);
    EXPECT_FALSE(fs::exists(file() + ".tmp"));
}

struct CorruptCase {
    const char* what;
    const char* contents;
};

// Test listings show the case by its description rather than the bytes of its pointers.
void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.what; }

// WithParamInterface adds the parameter alone. SettingsTest already derives from ::testing::Test,
// and TestWithParam would bring in that base a second time.
class CorruptSettingsTest : public SettingsTest,
                            public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptSettingsTest, GivesDefaultsAWarningAndIsKeptAside) {
    const std::string bad = GetParam().contents;
    writeAll(file(), bad);

    testing::internal::CaptureStderr();
    settings().open(m_dir);
    const std::string warning = testing::internal::GetCapturedStderr();

    EXPECT_THAT(warning, testing::HasSubstr("corrupt"));
    EXPECT_THAT(warning, testing::HasSubstr("settings.txt.corrupt-1"));
    // Several of the bad files also contain a well-formed LEVEL_KEY line with 3. Getting the
    // default 1 shows that a file is refused as a whole, not read up to its first error.
    EXPECT_EQ(settings().getIntegerForKey("LEVEL_KEY", 1), 1);
    EXPECT_FALSE(settings().getBoolForKey("TUTORIAL_KEY", false));
    EXPECT_EQ(readAll(file() + ".corrupt-1"), bad);

    // New values go to a new file; the bad one stays as it was.
    settings().setIntegerForKey("LEVEL_KEY", 2);
    settings().flush();
    EXPECT_EQ(readAll(file() + ".corrupt-1"), bad);
    settings().open(m_dir);
    EXPECT_EQ(settings().getIntegerForKey("LEVEL_KEY", 1), 2);
}

// Each file breaks the format in its own way. "cut short" lacks just the final newline, since a
// number without it may have lost digits. "not a number" would pass as 3 if parsing stopped at the
// first bad character, and 4294967296 is 2 to the power 32, which would become 0 if cut to 32
// bits.
INSTANTIATE_TEST_SUITE_P(
    Files, CorruptSettingsTest,
    ::testing::Values(
        CorruptCase{"empty", ""}, CorruptCase{"not a settings file", "\x89PNG\r\n\x1a\n"},
        CorruptCase{"no header", "LEVEL_KEY int 3\n"},
        CorruptCase{"cut short", "# Quintavo settings, version 1\nLEVEL_KEY int 3"},
        CorruptCase{"unknown type", "# Quintavo settings, version 1\nLEVEL_KEY float 3\n"},
        CorruptCase{"not a number", "# Quintavo settings, version 1\nLEVEL_KEY int 3a\n"},
        CorruptCase{"out of range", "# Quintavo settings, version 1\nEXP_KEY int 4294967296\n"},
        CorruptCase{"bad bool", "# Quintavo settings, version 1\nTUTORIAL_KEY bool yes\n"},
        CorruptCase{"extra word", "# Quintavo settings, version 1\nLEVEL_KEY int 3 4\n"},
        CorruptCase{"duplicate key",
                    "# Quintavo settings, version 1\nLEVEL_KEY int 3\nLEVEL_KEY int 4\n"},
        CorruptCase{"blank line", "# Quintavo settings, version 1\n\nLEVEL_KEY int 3\n"}),
    [](const ::testing::TestParamInfo<CorruptCase>& info) {
        std::string name = info.param.what;
        for (char& c : name) {
            // Test names may not contain spaces, so "cut short" becomes cut_short. The cast
            // matters because isalnum is undefined for negative char values.
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

TEST_F(SettingsTest, ASecondBadFileDoesNotReplaceTheFirstOneKeptAside) {
    // The warnings are captured just to keep them out of the test output; the point is that the
    // second file gets the next free number.
    testing::internal::CaptureStderr();
    writeAll(file(), "first");
    settings().open(m_dir);
    writeAll(file(), "second");
    settings().open(m_dir);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(readAll(file() + ".corrupt-1"), "first");
    EXPECT_EQ(readAll(file() + ".corrupt-2"), "second");
}

TEST_F(SettingsTest, EverySetIsTraced) {
    const std::string tracePath = m_dir + "/trace.jsonl";
    ASSERT_TRUE(qe::Trace::getInstance().open(tracePath));
    // Read once for the three lines expected below, as no frame runs between the sets. Setting the
    // same value again must still give a line of its own.
    const auto frame = std::to_string(qe::Director::getInstance().getTotalFrames());
    settings().setIntegerForKey("EXP_KEY", -12);
    settings().setBoolForKey("MUSIC_STATE_KEY", false);
    settings().setBoolForKey("MUSIC_STATE_KEY", false);
    qe::Trace::getInstance().close();

    EXPECT_EQ(readAll(tracePath),
              "{\"frame\":" + frame +
                  ",\"event\":\"setting\",\"key\":\"EXP_KEY\",\"value\":-12}\n" + "{\"frame\":" +
                  frame + ",\"event\":\"setting\",\"key\":\"MUSIC_STATE_KEY\",\"value\":false}\n" +
                  "{\"frame\":" + frame +
                  ",\"event\":\"setting\",\"key\":\"MUSIC_STATE_KEY\",\"value\":false}\n");
}

TEST_F(SettingsTest, KeysThatCannotBeStoredAreRefused) {
    testing::internal::CaptureStderr();
    settings().setIntegerForKey("TWO WORDS", 5);
    settings().setIntegerForKey("", 5);
    settings().setBoolForKey("LINE\nFEED", true);
    // A line of the file is key, type and value parted by spaces, so a key with a space or a line
    // break would make the store unreadable. The reopen below confirms that refused keys left no
    // trace that would count as corruption.
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("refusing"));
    settings().flush();
    settings().open(m_dir);
    EXPECT_EQ(settings().getIntegerForKey("TWO WORDS", 1), 1);
    EXPECT_FALSE(fs::exists(file() + ".corrupt-1"));
}

}  // namespace
