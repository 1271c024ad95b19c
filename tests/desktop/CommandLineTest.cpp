/*
 * Hands argument lists to CommandLine::parse and checks the outcome, then the settings behind the
 * getters or the text of getError. Good input is checked through the shared config and through
 * CommandLine's own getters for the scene, bot, time, server, name and seeds. Bad input goes
 * through one table of argument lists and message fragments, each row expecting Outcome::Error and
 * a single line of text. Each parse gets a fresh CommandLine, so no option carries over from an
 * earlier list. Two further tables call the static parseTime directly, for calendar dates and for
 * zone offsets.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandLine.h"
#include "HeadlessEngine.h"

namespace {

using Args = std::vector<std::string>;
using testing::HasSubstr;

// Pins what an empty argument list leaves behind, so a changed default shows up here rather than
// in a test of some other option.
TEST(CommandLineTest, NoOptionsPlaysWindowedWithTheDefaults) {
    CommandLine line;
    ASSERT_EQ(line.parse({}), CommandLine::Outcome::Run);
    const qe::AppConfig& config = line.getConfig();
    EXPECT_FALSE(config.headless);
    EXPECT_EQ(config.width, 540);
    EXPECT_EQ(config.height, 960);
    // Tells the default 540x960 apart from the same size typed by the user: width and height alone
    // could not show whether --size was given.
    EXPECT_FALSE(config.sizeGiven);
    // -1 cannot collide with a typed count, because --frames refuses -1 in the table of bad input.
    EXPECT_EQ(config.frames, -1);
    EXPECT_EQ(config.fixedDt, 0.0) << "windowed runs on the wall clock";
    EXPECT_EQ(config.assetsDir, QUINTAVO_RESOURCE_DIR);
    EXPECT_EQ(config.dataDir, "");
    EXPECT_FALSE(config.mute);
    EXPECT_EQ(line.getScene(), "");
    EXPECT_EQ(line.getInputPath(), "");
    EXPECT_FALSE(line.hasFixedTime());
    EXPECT_FALSE(line.isAutoplay());
    // The default seed is an ordinary value, not a mark for "none": 0 can be given as a seed too,
    // so isAutoplay alone tells whether the bot plays.
    EXPECT_EQ(line.getBotSeed(), 1u);
    EXPECT_FALSE(config.fast);
}

TEST(CommandLineTest, TheBotAndFastRunsAreSwitchedOn) {
    CommandLine line;
    // 4294967295 is 2^32 - 1, the largest seed accepted; one more, 4294967296, is refused in the
    // table of bad input.
    ASSERT_EQ(line.parse({"--autoplay", "--seed-bot", "4294967295", "--fast"}), CommandLine::Outcome::Run)
        << line.getError();
    EXPECT_TRUE(line.isAutoplay());
    EXPECT_EQ(line.getBotSeed(), 4294967295u);
    EXPECT_TRUE(line.getConfig().fast);
    CommandLine zero;
    // The value is attached with '=' here and is a separate argument above; parse takes both
    // forms.
    ASSERT_EQ(zero.parse({"--seed-bot=0"}), CommandLine::Outcome::Run);
    EXPECT_EQ(zero.getBotSeed(), 0u);
    EXPECT_FALSE(zero.isAutoplay()) << "a seed alone does not start the bot";
    CommandLine times;
    // The folder has to exist when the test runs: parse itself refuses a --frame-times path it
    // cannot write, as the no/such/folder row below shows.
    ASSERT_EQ(times.parse({"--frame-times", "/tmp/times.txt"}), CommandLine::Outcome::Run);
    EXPECT_EQ(times.getFrameTimesPath(), "/tmp/times.txt");
}

// Mixes "--option value" with "--option=value" in one list, and gives --screenshot twice to show
// that a repeat adds a picture instead of replacing the first. The pictures sit at both ends of
// the run: with 120 frames counted from 0, frame 119 is the last one drawn.
TEST(CommandLineTest, EveryOptionReachesTheConfig) {
    // --assets must name an existing folder and --screenshot a writable path, so the test needs a
    // real folder. The test does not create the data folder inside it, and --data-dir is still
    // expected to take that path.
    const std::string dir = qetest::makeTempDir();
    CommandLine line;
    ASSERT_EQ(line.parse({"--headless",
                          "--size",
                          "720x1280",
                          "--frames",
                          "120",
                          "--dt=0.02",
                          "--time",
                          "2024-03-01T10:30",
                          "--data-dir",
                          dir + "/data",
                          "--assets",
                          dir,
                          "--input",
                          "moves.txt",
                          "--screenshot",
                          "0:" + dir + "/a.png",
                          "--screenshot=119:" + dir + "/b.png",
                          "--trace",
                          "-",
                          "--mute",
                          "--scene",
                          "end:12345:67890"}),
              CommandLine::Outcome::Run)
        << line.getError();
    const qe::AppConfig& config = line.getConfig();
    EXPECT_TRUE(config.headless);
    EXPECT_EQ(config.width, 720);
    EXPECT_EQ(config.height, 1280);
    EXPECT_TRUE(config.sizeGiven);
    EXPECT_EQ(config.frames, 120);
    EXPECT_DOUBLE_EQ(config.fixedDt, 0.02);
    EXPECT_EQ(config.dataDir, dir + "/data");
    EXPECT_EQ(config.assetsDir, dir);
    EXPECT_EQ(config.tracePath, "-");
    EXPECT_TRUE(config.mute);
    // ASSERT, not EXPECT: the lines below index the vector and would read past its end if a
    // picture were missing.
    ASSERT_EQ(config.screenshots.size(), 2u);
    EXPECT_EQ(config.screenshots[0].frame, 0);
    EXPECT_EQ(config.screenshots[0].path, dir + "/a.png");
    EXPECT_EQ(config.screenshots[1].frame, 119);
    EXPECT_EQ(line.getInputPath(), "moves.txt");
    EXPECT_EQ(line.getScene(), "end:12345:67890");
    ASSERT_TRUE(line.hasFixedTime());
    // Days count from 0, so 1 March is the number of days before it: 31 in January plus 29 in
    // February of the leap year 2024, which makes 60.
    EXPECT_EQ(line.getFixedTime().yearDay, 31 + 29);
    EXPECT_EQ(line.getFixedTime().hour, 10);
    EXPECT_EQ(line.getFixedTime().minute, 30);
}

// The step depends on two options. With no --dt it is 1/60 for a headless run and 0.0 for a
// windowed one; a given --dt also fixes the step of a windowed run.
TEST(CommandLineTest, HeadlessRunsOnAFixedSixtiethOfASecondUnlessToldOtherwise) {
    CommandLine headless;
    ASSERT_EQ(headless.parse({"--headless"}), CommandLine::Outcome::Run);
    EXPECT_DOUBLE_EQ(headless.getConfig().fixedDt, 1.0 / 60.0);
    CommandLine windowedFixed;
    ASSERT_EQ(windowedFixed.parse({"--dt", "0.5"}), CommandLine::Outcome::Run);
    EXPECT_DOUBLE_EQ(windowedFixed.getConfig().fixedDt, 0.5);
}

TEST(CommandLineTest, EachSceneNameIsAccepted) {
    // The end scenes use the lowest and highest score allowed, 0 and 10000000, and the second
    // shows that the score may exceed the best. 2028-02-29 is a real leap day, while 2027-02-29 is
    // refused in the table of bad input.
    for (const char* scene : {"menu", "game", "tutorial", "end:0:0", "end:10000000:0",
                              "daily:2027-01-04", "daily:2028-02-29"}) {
        CommandLine line;
        EXPECT_EQ(line.parse({"--scene", scene}), CommandLine::Outcome::Run) << scene;
        EXPECT_EQ(line.getScene(), scene);
    }
}

// A challenge scene is accepted with either --server or --seeds; with neither, the table of bad
// input expects "needs --server URL". The name is checked here too, with a parser of its own.
TEST(CommandLineTest, AChallengeNeedsTheServerItsBoardComesFrom) {
    CommandLine line;
    ASSERT_EQ(line.parse({"--scene", "challenge:Ab12", "--server", "http://127.0.0.1:8090/"}),
              CommandLine::Outcome::Run)
        << line.getError();
    EXPECT_EQ(line.getScene(), "challenge:Ab12");
    // The trailing slash is dropped from the stored address.
    EXPECT_EQ(line.getServerUrl(), "http://127.0.0.1:8090");
    CommandLine named;
    ASSERT_EQ(named.parse({"--name", "  Ann B.  "}), CommandLine::Outcome::Run) << named.getError();
    // Spaces are trimmed at both ends only; the one inside the name stays.
    EXPECT_EQ(named.getPlayerName(), "Ann B.");
    CommandLine known;
    ASSERT_EQ(known.parse({"--scene", "challenge:Ab12", "--seeds", "5,2147483646"}), CommandLine::Outcome::Run)
        << known.getError();
    // The pair is split at the comma, general seed first. 2147483646 is 2^31 - 2, and a seed of 0
    // is refused in the table of bad input.
    EXPECT_EQ(known.getGeneralSeed(), 5);
    EXPECT_EQ(known.getBoardSeed(), 2147483646);
}

TEST(CommandLineTest, HelpAndVersionWinOverTheRest) {
    CommandLine help;
    // The unknown option would be an error by itself; after --help it no longer matters, so help
    // is still shown for a command line that is partly wrong.
    EXPECT_EQ(help.parse({"--headless", "--help", "--no-such-option"}), CommandLine::Outcome::Help);
    CommandLine version;
    EXPECT_EQ(version.parse({"--version"}), CommandLine::Outcome::Version);
    EXPECT_EQ(CommandLine::version(), std::string("quintavo ") + QUINTAVO_VERSION);
    // A new option listed here has to appear in the usage text. The last two entries are not
    // options but pieces of that text: a replay's file name and a line format.
    for (const char* option :
         {"--headless", "--size", "--frames", "--dt", "--time", "--data-dir", "--assets", "--input",
          "--screenshot", "--trace", "--mute", "--scene", "--version", "--autoplay", "--seed-bot",
          "--fast", "--frame-times", "--record", "--replay", "replay-1.txt.gz", "FRAME dt S"}) {
        EXPECT_THAT(CommandLine::usage(), HasSubstr(option));
    }
}

// One refused command line. The message is only a fragment that getError must contain, so the rest
// of the wording can change without touching the row.
struct BadCase {
    Args args;
    const char* message;
};

TEST(CommandLineTest, BadInputIsOneClearError) {
    // Gives the rows paths with a known state: dir exists, dir/none and dir/no/such/folder do not,
    // and dir itself fails as a picture's path because it is a folder.
    const std::string dir = qetest::makeTempDir();
    // Many rows sit one step outside a limit: 10000001 for a score, 21 letters for a name, 33 for
    // a challenge id, 4294967296 for the bot's seed. With --frames 3 the frames drawn are 0, 1 and
    // 2, so a picture of frame 3 is refused. Rows that could fail for several reasons carry the
    // longer fragment that names the one meant, such as "needs --server URL".
    const BadCase cases[] = {
        {{"--fullscreen"}, "unknown option '--fullscreen'"},
        {{"-h"}, "unknown option '-h'"},
        {{"game"}, "unexpected argument 'game'"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--size"}, "--size needs a value"},
        {{"--size", "540"}, "--size: expected WxH"},
        {{"--size", "540x"}, "--size: expected WxH"},
        {{"--size", "0x960"}, "--size: expected WxH"},
        {{"--size", "-540x960"}, "--size: expected WxH"},
        {{"--size", "540x960x2"}, "--size: expected WxH"},
        {{"--size", "540\nx960"}, "got '540\\x0ax960'"},
        {{"--size", "99999x960"}, "--size: expected WxH"},
        {{"--frames", "-1"}, "--frames: expected"},
        {{"--frames", "ten"}, "--frames: expected"},
        {{"--frames", "10.5"}, "--frames: expected"},
        {{"--dt", "0"}, "--dt: expected"},
        {{"--dt", "-0.1"}, "--dt: expected"},
        {{"--dt", "2"}, "--dt: expected"},
        {{"--dt", "nan"}, "--dt: expected"},
        {{"--dt", "0.1s"}, "--dt: expected"},
        {{"--time", "2023-02-29T10:00"}, "--time: expected a real date"},
        {{"--time", "2024-03-01"}, "--time: expected a real date"},
        {{"--data-dir", ""}, "--data-dir: expected a folder"},
        {{"--data-dir", QUINTAVO_SOURCE_DIR "/README.md"}, "README.md' is not a folder"},
        {{"--assets", dir + "/none"}, "is not a folder"},
        {{"--screenshot", "12"}, "--screenshot: expected FRAME:PATH"},
        {{"--screenshot", "x:" + dir + "/a.png"}, "--screenshot: expected FRAME:PATH"},
        {{"--screenshot", "3:"}, "--screenshot: expected FRAME:PATH"},
        {{"--screenshot", "3:" + dir + "/no/such/folder/a.png"}, "--screenshot: cannot write"},
        {{"--screenshot", "3:" + dir}, "--screenshot: cannot write"},
        {{"--frames", "3", "--screenshot", "3:" + dir + "/a.png"}, "frame 3 is never drawn"},
        {{"--trace", dir + "/no/such/folder/t.jsonl"}, "--trace: cannot write"},
        {{"--scene", "options"}, "--scene: expected menu, game, tutorial or end:SCORE:BEST"},
        {{"--scene", "end:12"}, "--scene: expected"},
        {{"--scene", "end:12:x"}, "--scene: expected"},
        {{"--scene", "end:1:2:3"}, "--scene: expected"},
        {{"--scene", "end:99999999999:0"}, "--scene: expected"},
        // A link or an option may not hand the end screen a score no game can reach.
        {{"--scene", "end:-2147483648:0"}, "(scores from 0 to 10000000), got 'end:-2147483648:0'"},
        {{"--scene", "end:2147483647:0"}, "--scene: expected"},
        {{"--scene", "end:-5:-7"}, "--scene: expected"},
        {{"--scene", "end:10000001:0"}, "--scene: expected"},
        {{"--scene", "end:0:10000001"}, "--scene: expected"},
        {{"--scene", "end:+5:7"}, "--scene: expected"},
        {{"--scene", "end::7"}, "--scene: expected"},
        // What was given is quoted with its controls and reordering marks escaped.
        {{"--scene", "\u202eemag"}, "got '\\u202eemag'"},
        {{"--scene", "a\x1b[31mb"}, "got 'a\\x1b[31mb'"},
        {{"--assets", "\xff\xfe"}, "--assets: '\\xff\\xfe' is not a folder"},
        {{"--scene", "daily:2027-02-29"}, "--scene: expected a ranked game daily:YYYY-MM-DD"},
        {{"--scene", "daily:2027-1-4"}, "--scene: expected"},
        {{"--scene", "daily:today"}, "--scene: expected"},
        {{"--scene", "challenge:"}, "--scene: expected"},
        {{"--scene", "challenge:abc-1"}, "--scene: expected"},
        {{"--scene", "challenge:" + std::string(33, 'a')}, "--scene: expected"},
        {{"--scene", "challenge:Ab12"}, "needs --server URL"},
        {{"--server", "ftp://host"}, "--server: expected http://HOST"},
        {{"--server", "http://"}, "--server: expected http://HOST"},
        {{"--server", "http://host:0"}, "--server: expected http://HOST"},
        {{"--server", "http://host/api"}, "--server: expected http://HOST"},
        {{"--scene", "challenge:Ab12", "--seeds", "5"}, "--seeds: expected GENERAL,BOARD"},
        {{"--scene", "challenge:Ab12", "--seeds", "0,5"}, "--seeds: expected GENERAL,BOARD"},
        {{"--scene", "daily:2027-01-04", "--seeds", "5,6"}, "--seeds are not those of daily"},
        {{"--scene", "game", "--seeds", "5,6"}, "--seeds go with --scene challenge:ID"},
        {{"--name", "   "}, "--name: expected 1 to 20 letters"},
        {{"--name", "Ann<b>"}, "--name: expected 1 to 20 letters"},
        {{"--name", std::string(21, 'a')}, "--name: expected 1 to 20 letters"},
        {{"--autoplay=1"}, "--autoplay takes no value"},
        {{"--fast=yes"}, "--fast takes no value"},
        {{"--seed-bot"}, "--seed-bot needs a value"},
        {{"--seed-bot", "-1"}, "--seed-bot: expected a whole number"},
        {{"--seed-bot", "4294967296"}, "--seed-bot: expected a whole number"},
        {{"--seed-bot", "+7"}, "--seed-bot: expected a whole number"},
        {{"--seed-bot", "0x10"}, "--seed-bot: expected a whole number"},
        {{"--seed-bot", ""}, "--seed-bot: expected a whole number"},
        {{"--frame-times", dir + "/no/such/folder/t.txt"}, "--frame-times: cannot write"},
        {{"--record", dir + "/no/such/folder/r.txt"}, "--record: cannot write"},
        {{"--replay", ""}, "--replay: expected a file"},
        // A replay fixes the run: options that would change it are refused, in any order.
        {{"--replay", "r.txt", "--autoplay"}, "--autoplay cannot be used with --replay"},
        {{"--size", "540x960", "--replay", "r.txt"}, "--size cannot be used with --replay"},
        {{"--replay", "r.txt", "--time", "2024-03-01T10:30"}, "--time cannot be used"},
        {{"--replay", "r.txt", "--dt", "0.1"}, "--dt cannot be used"},
        {{"--replay", "r.txt", "--scene", "menu"}, "--scene cannot be used"},
        {{"--replay", "r.txt", "--input", "i.txt"}, "--input cannot be used"},
        {{"--replay", "r.txt", "--seed-bot", "3"}, "--seed-bot cannot be used"},
        {{"--replay", "r.txt", "--record", dir + "/r2.txt"}, "--record cannot be used"},
    };
    for (const BadCase& c : cases) {
        CommandLine line;
        // The row's arguments, printed when a check fails, since the loop's checks all share the
        // same source lines.
        std::string joined;
        for (const std::string& a : c.args) {
            joined += a + " ";
        }
        EXPECT_EQ(line.parse(c.args), CommandLine::Outcome::Error) << joined;
        EXPECT_THAT(line.getError(), HasSubstr(c.message)) << joined;
        // Matters most for the size given with a line break inside: quoting it raw would split the
        // message, so it has to appear as \x0a.
        EXPECT_EQ(line.getError().find('\n'), std::string::npos) << "one line: " << joined;
    }
}

// One text for parseTime and the fields it must give. -1 can mark a refusal because real days
// start at 0 for 1 January; hour and minute are not looked at in such rows.
struct TimeCase {
    const char* text;
    int yearDay;  // -1: rejected
    int hour;
    int minute;
};

// The last day of the year is 364 in 2023 and 365 in the leap year 2024. Day 59 is 29 February in
// a leap year and 1 March in 2023. 2000 is a leap year because 400 divides it; 1900 is not, as 100
// divides it and 400 does not. The remaining refusals are fields out of range, a missing leading
// zero, a space for the 'T', seconds, and a letter among the digits.
TEST(CommandLineTest, TimeIsARealCalendarDateAsDayOfTheYear) {
    const TimeCase cases[] = {
        {"2023-01-01T00:00", 0, 0, 0},     {"2023-12-31T23:59", 364, 23, 59},
        {"2024-12-31T12:00", 365, 12, 0},  {"2024-02-29T08:07", 59, 8, 7},
        {"2000-02-29T00:00", 59, 0, 0},    {"2023-03-01T00:00", 59, 0, 0},
        {"1900-02-29T00:00", -1, 0, 0},    {"2023-02-29T00:00", -1, 0, 0},
        {"2023-04-31T00:00", -1, 0, 0},    {"2023-00-10T00:00", -1, 0, 0},
        {"2023-13-10T00:00", -1, 0, 0},    {"2023-01-00T00:00", -1, 0, 0},
        {"2023-01-01T24:00", -1, 0, 0},    {"2023-01-01T23:60", -1, 0, 0},
        {"2023-1-01T00:00", -1, 0, 0},     {"2023-01-01 00:00", -1, 0, 0},
        {"2023-01-01T00:00:00", -1, 0, 0}, {"2023-01-01T0a:00", -1, 0, 0},
    };
    for (const TimeCase& c : cases) {
        qe::LocalTime time;
        const bool ok = CommandLine::parseTime(c.text, time);
        EXPECT_EQ(ok, c.yearDay >= 0) << c.text;
        // Both conditions are needed: when a row meant to be refused is accepted, the check above
        // has already failed, and comparing the day with -1 would only add noise.
        if (ok && c.yearDay >= 0) {
            EXPECT_EQ(time.yearDay, c.yearDay) << c.text;
            EXPECT_EQ(time.hour, c.hour) << c.text;
            EXPECT_EQ(time.minute, c.minute) << c.text;
        }
    }
}

// One text with an optional zone. The offset is compared only when ok is true, so the 0 in refused
// rows is a filler.
struct ZoneCase {
    const char* text;
    int utcOffset;  // minutes east of UTC
    bool ok;
};

// The offset is signed minutes: -05:00 gives -5 * 60 = -300 and +05:30 gives 5 * 60 + 30 = 330. No
// zone and 'Z' both give 0. +18:00, or 1080 minutes, is accepted while -18:01 is not, and the form
// is strict: two digits, a colon, a capital Z and no space before the sign.
TEST(CommandLineTest, TimeMayNameItsZonesOffset) {
    const ZoneCase cases[] = {
        {"2027-01-04T23:30", 0, true},        {"2027-01-04T23:30Z", 0, true},
        {"2027-01-04T23:30-05:00", -300, true}, {"2027-01-04T23:30+05:30", 330, true},
        {"2027-01-04T23:30+18:00", 1080, true}, {"2027-01-04T23:30-18:01", 0, false},
        {"2027-01-04T23:30+5:30", 0, false},  {"2027-01-04T23:30+05:60", 0, false},
        {"2027-01-04T23:30 +01:00", 0, false}, {"2027-01-04T23:30z", 0, false},
        {"2027-01-04T23:30+0100", 0, false},
    };
    for (const ZoneCase& c : cases) {
        qe::LocalTime time;
        EXPECT_EQ(CommandLine::parseTime(c.text, time), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(time.utcOffset, c.utcOffset) << c.text;
            // The offset is recorded beside the time and not applied to it: 23:30-05:00 keeps hour
            // 23, though it is 04:30 of the next day in UTC.
            EXPECT_EQ(time.hour, 23) << c.text;
        }
    }
}

}  // namespace
