/*
 * Runs the built program as a child process with real command lines and judges it from outside, by
 * exit status, standard output, standard error and the files it leaves. Each test builds an option
 * string, passes it to runQuintavo and reads the trace, screenshots or saved data back from a
 * temporary folder. Statuses are part of the contract: 0 for a finished run, 1 when no window can
 * be opened, 2 for bad input. Where a later step reads a run's files, the status is asserted
 * first, so a failed run shows its own error message.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ExecutableRun.h"
#include "HeadlessEngine.h"
#include "Platform.h"
#include "qe/FileUtils.h"

// The built executable, run as a user or a tool would run it.

namespace {

using qetest::lines;
using qetest::readAll;
using qetest::runQuintavo;
using qetest::RunResult;
using testing::HasSubstr;
using testing::StartsWith;

// Width and height from a PNG's header, after checking its signature; decoding it must work too.
bool pngSize(const std::string& path, int& width, int& height) {
    const std::string png = readAll(path);
    // The 24 bytes are the 8 of the signature, the chunk's length and its name at 4 each, then
    // width and height at 4 each. Checking the size first keeps be32(20), which reads up to byte
    // 23, inside the string.
    if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        png.compare(12, 4, "IHDR") != 0) {
        return false;
    }
    // PNG stores numbers with the highest byte first: 360 is 00 00 01 68, so 1 << 8 | 0x68 gives
    // 256 + 104. The cast to unsigned char matters because a plain char may be signed, and a byte
    // from 0x80 up would then fill the higher bits with ones.
    auto be32 = [&](std::size_t at) {
        return int((unsigned char)png[at]) << 24 | int((unsigned char)png[at + 1]) << 16 |
               int((unsigned char)png[at + 2]) << 8 | int((unsigned char)png[at + 3]);
    };
    // Both outputs are set before decoding, so they hold the header's numbers even when the
    // decoder then fails; after the early return above they are left as they were.
    width = be32(16);
    height = be32(20);
    qe::platform::Image image;
    return qe::platform::decodeImage(path, image) && image.width == width && image.height == height;
}

TEST(QuintavoExecutableTest, HelpAndVersionExitZero) {
    const RunResult help = runQuintavo("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.out, StartsWith("usage: quintavo"));
    const RunResult version = runQuintavo("--version");
    EXPECT_EQ(version.status, 0);
    // Compared whole, so an extra line or a missing line feed fails too.
    EXPECT_EQ(version.out, std::string("quintavo ") + QUINTAVO_VERSION + "\n");
}

TEST(QuintavoExecutableTest, BadInputIsOneLineOnStderrAndStatusTwo) {
    const std::string dir = qetest::makeTempDir();
    std::ofstream(dir + "/bad.txt") << "0 began 0 10 10\n1 wiggle 0 10 10\n";
    // Arguments and a piece of the message each must cause. The folder "none" is not created, so
    // the screenshot has nowhere to go; two frames are numbered 0 and 1, so frame 5 is not
    // reached.
    const std::pair<std::string, std::string> cases[] = {
        {"--no-such-option", "unknown option '--no-such-option'"},
        {"--headless --size 540by960", "--size"},
        {"--headless --time 2023-02-30T10:00", "--time"},
        {"--headless --input " + dir + "/missing.txt", "missing.txt: cannot read"},
        {"--headless --input " + dir + "/bad.txt", "bad.txt:2: unknown event 'wiggle'"},
        {"--headless --screenshot 1:" + dir + "/none/x.png", "cannot write"},
        {"--headless --frames 2 --screenshot 5:" + dir + "/x.png", "never drawn"},
    };
    for (const auto& [args, message] : cases) {
        const RunResult run = runQuintavo(args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_THAT(run.err, StartsWith("quintavo: ")) << args;
        EXPECT_THAT(run.err, HasSubstr(message)) << args;
        // One line exactly: a usage text or a second message after the error would fail here.
        EXPECT_EQ(lines(run.err).size(), 1u) << args << "\n" << run.err;
    }
}

TEST(QuintavoExecutableTest, AWindowWithoutADisplayPointsToHeadless) {
    // No X11, no Wayland (an empty runtime folder), no driver named.
    const std::string dir = qetest::makeTempDir();
    // The second argument is the environment the program starts in: env -u removes a variable
    // altogether, which is not the same as setting it to an empty value.
    const RunResult run = runQuintavo("--frames 3 --data-dir " + dir + "/data",
                                      "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "
                                      "XDG_RUNTIME_DIR=" +
                                          dir);
    // Status 1, not 2: the options are valid, it is the machine that cannot show a window.
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr("quintavo: no display"));
    EXPECT_THAT(run.err, HasSubstr("use --headless"));
}

TEST(QuintavoExecutableTest, AHeadlessRunDrawsSavesAndTraces) {
    const std::string dir = qetest::makeTempDir();
    // Frames count from 0, so the screenshot of frame 2 is taken on the last of the three.
    const RunResult run = runQuintavo(
        "--headless --size 360x640 --frames 3 --time 2024-03-01T10:30"
        " --screenshot 2:" +
        dir + "/shot.png --trace " + dir + "/trace.jsonl --data-dir " + dir + "/data");
    ASSERT_EQ(run.status, 0) << run.err;

    int width = 0;
    int height = 0;
    ASSERT_TRUE(pngSize(dir + "/shot.png", width, height)) << "a valid PNG";
    EXPECT_EQ(width, 360);
    EXPECT_EQ(height, 640);

    const std::vector<std::string> trace = lines(readAll(dir + "/trace.jsonl"));
    ASSERT_FALSE(trace.empty());
    // Day 60 of a leap year at 10:30 seeds 60 * 3600 + 10 * 60 + 30.
    EXPECT_EQ(trace.front(),
              "{\"frame\":0,\"event\":\"start\",\"size\":[360,640],\"design\":[540,960],"
              "\"seed\":216630}");
    // MatchesRegex must match the whole line, so a half-written or merged line that does not end
    // in a brace fails.
    for (const std::string& line : trace) {
        EXPECT_THAT(line, testing::MatchesRegex("\\{\"frame\":[0-9]+,\"event\":\"[a-z_]+\".*\\}"));
    }
    EXPECT_THAT(trace, testing::Contains("{\"frame\":2,\"event\":\"capture\",\"path\":\"" + dir +
                                         "/shot.png\",\"ok\":true}"));
}

TEST(QuintavoExecutableTest, AnAppThatEndsItselfStopsEarlyWithExitInTheTrace) {
    // Two presses of back within two seconds leave the app from the menu.
    const std::string dir = qetest::makeTempDir();
    // The second press comes ten frames after the first. The 600 frames asked for below are only
    // an upper bound; the run has to end long before them.
    std::ofstream(dir + "/back.txt") << "30 key 6\n40 key 6\n";
    const RunResult run =
        runQuintavo("--headless --frames 600 --scene menu --input " + dir + "/back.txt --trace " +
                    dir + "/trace.jsonl --data-dir " + dir + "/data");
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> trace = lines(readAll(dir + "/trace.jsonl"));
    ASSERT_FALSE(trace.empty());
    EXPECT_THAT(trace.front(), HasSubstr("\"event\":\"start\""));
    EXPECT_THAT(trace,
                testing::Contains("{\"frame\":0,\"event\":\"scene\",\"name\":\"MenuGame\"}"));
    // Written once the last frame (40) has run: its frame is the number of frames run.
    EXPECT_EQ(trace.back(), "{\"frame\":41,\"event\":\"exit\"}");
}

TEST(QuintavoExecutableTest, TheSameRunGivesTheSameTraceAndScreenshotsByteForByte) {
    // The script lies outside the folders of the two runs, so both get the same --input path.
    const std::string scripts = qetest::makeTempDir();
    std::ofstream(scripts + "/moves.txt") << "# two drags over the board and a tap\n"
                                             "20 drag 0 100 300 169 300 238 300 307 300\n"
                                             "40 drag 1 100 400 169 469 238 538\n"
                                             "60 began 0 270 100\n"
                                             "61 ended 0 270 100\n"
                                             "70 key 133\n";
    std::string traces[2];
    std::string shots[2];
    for (int i = 0; i < 2; ++i) {
        // A new folder for each run, or the second would start from the settings and scores the
        // first one saved.
        const std::string dir = qetest::makeTempDir();
        const RunResult run = runQuintavo(
            "--headless --frames 90 --time 2024-07-15T18:05 --scene game"
            " --input " +
            scripts + "/moves.txt --screenshot 45:" + dir + "/a.png --screenshot 89:" + dir +
            "/b.png --trace " + dir + "/trace.jsonl --data-dir " + dir + "/data --mute");
        ASSERT_EQ(run.status, 0) << run.err;
        traces[i] = readAll(dir + "/trace.jsonl");
        // The folder differs from run to run; everything else must not.
        for (std::size_t at; (at = traces[i].find(dir)) != std::string::npos;) {
            // Each pass removes one occurrence and the replacement does not contain the folder's
            // path, so the loop ends.
            traces[i].replace(at, dir.size(), "DIR");
        }
        shots[i] = readAll(dir + "/a.png") + readAll(dir + "/b.png");
    }
    EXPECT_THAT(traces[0], HasSubstr("\"event\":\"scene\""));
    EXPECT_EQ(traces[0], traces[1]);
    // Two empty strings would compare equal below, so the first is checked for content.
    EXPECT_FALSE(shots[0].empty());
    // A plain comparison inside EXPECT_TRUE prints only the message on failure; EXPECT_EQ would
    // print the bytes of the pictures.
    EXPECT_TRUE(shots[0] == shots[1]) << "screenshots differ between identical runs";
}

// What an option or a link can start must not change what the player earned: an end screen
// started by name shows the stored level and experience as a game's end would, and adds its
// score on a throw-away copy, leaving the stored settings and top ten as they were.
TEST(QuintavoExecutableTest, AnEndScreenStartedByNameLeavesTheStoredProgressAlone) {
    const std::string dir = qetest::makeTempDir() + "/data";
    // The stored best of 900 is below the 5000 the end screen is started with, so a run that wrote
    // through to this folder would change both files.
    const std::string settings =
        "# Quintavo settings, version 1\nEXP_KEY int 8000\nHIGH_SCORE_KEY int "
        "900\nLEVEL_KEY int 1\n";
    const std::string scores = "# Quintavo top scores, version 1\n900 2024-03-01\n";
    qe::FileUtils& files = qe::FileUtils::getInstance();
    ASSERT_TRUE(files.createDirectories(dir));
    ASSERT_TRUE(files.writeFileAtomically(dir + "/settings.txt", settings, false));
    ASSERT_TRUE(files.writeFileAtomically(dir + "/scores.txt", scores, false));
    // With "--trace -" the trace arrives in run.out, which also keeps a trace file out of the
    // folder counted at the end.
    const RunResult run = runQuintavo(
        "--headless --fast --scene end:5000:5000 --frames 120 "
        "--data-dir " +
        dir + " --trace -");
    EXPECT_EQ(run.status, 0) << run.err;
    // The end screen ran as after a game: a level gained, on the copy.
    EXPECT_THAT(run.out, HasSubstr("\"key\":\"LEVEL_KEY\",\"value\":2"));
    EXPECT_EQ(readAll(dir + "/settings.txt"), settings);
    EXPECT_EQ(readAll(dir + "/scores.txt"), scores);
    // ls -A lists hidden names too but not "." and "..", so the count is 2 only when the settings
    // and the scores are alone; a leftover temporary file makes it 3.
    EXPECT_EQ(std::system(("test $(ls -A '" + dir + "' | wc -l) -eq 2").c_str()), 0)
        << "nothing else was left in the data folder";
}

}  // namespace
