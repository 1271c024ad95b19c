/*
 * Checks the replay text format in memory, from both sides: what the static write functions of
 * ReplayFile produce, and what parse accepts, repairs or refuses. Text goes in as a string with a
 * file name that serves only for messages; out come a header, a list of actions tagged with their
 * frame, and one time per frame. A frame's events are written before its dt line, which closes the
 * frame, so the order of the write calls matters. A refused text gives false and an error with
 * file and line, while a cut-off recording still parses and gives warnings.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "HeadlessEngine.h"
#include "ReplayFile.h"

namespace {

using ActionKind = ReplayFile::ActionKind;
using Kind = qe::InputQueue::Kind;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

const char* const HEAD = "quintavo-replay 1\nsize 540 960\ntime 59 10 30\n";

// Builds a queue item as the engine would hand it to the recorder; the key code and text keep
// their defaults.
qe::InputQueue::Item touches(Kind kind, std::vector<qe::InputQueue::TouchPoint> points) {
    qe::InputQueue::Item item;
    item.kind = kind;
    item.touches = std::move(points);
    return item;
}

qe::InputQueue::Item key(Kind kind, int code) {
    qe::InputQueue::Item item;
    item.kind = kind;
    item.keyCode = code;
    return item;
}

// Compares the bytes, because == calls -0 and 0 equal and would hide a lost sign.
bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Writes three frames with the recorder's functions, then parses the text and compares every kind
// of action with what went in.
TEST(ReplayFileTest, WhatTheRecorderWritesReadsBackExactly) {
    ReplayFile::Header header;
    header.width = 450;
    header.height = 800;
    // Days count from 0, so 31 December of the leap year 2024 is 365. The reader checks the day
    // against the date and would refuse 366 or a date that does not fit.
    header.time = {365, 23, 59, 2024, 12, 31};
    header.scene = "end:1200:3400";
    header.hasSettings = true;
    // The settings file as bytes: comments, spaces, a backslash, a CR and no final line feed.
    header.settings = "# Quintavo settings, version 1\nbest 3400\r\nname a\\b  #x\n\x01";

    // Pixel positions mapped through a letterbox give floats with many digits; -0 and tiny
    // values too. Each must come back as the same bits.
    const std::vector<float> xs = {147.6f, 0.1f, -0.0f, 1e-7f, 539.99994f, 1.0f / 3.0f};
    std::string text;
    ReplayFile::writeHeader(text, header);
    // 29 February is day 31 + 29 - 1 = 59, again counted from 0.
    ReplayFile::writeClock(text, 0, {59, 10, 31, 2024, 2, 29});
    ReplayFile::writeAutoplay(text, 0, {17, 10, 3});
    ReplayFile::writeLife(text, 0, ActionKind::FocusLost);
    // The ids 0 and 2 leave a gap on purpose: the reader must keep the ids as written and not
    // number the touches by position.
    ReplayFile::writeInput(text, 0, touches(Kind::TouchesBegan, {{0, {xs[0], xs[1]}},
                                                                  {2, {xs[2], xs[3]}}}));
    // Closes frame 0. An event for frame 0 written after this line would make the file go
    // backwards, which parse refuses.
    ReplayFile::writeFrameTime(text, 0, 0.016683);
    ReplayFile::writeLife(text, 1, ActionKind::Background);
    ReplayFile::writeLife(text, 1, ActionKind::Foreground);
    ReplayFile::writeLife(text, 1, ActionKind::FocusGained);
    // One touch this time, with the value just under 540 and the third that has no exact binary
    // form.
    ReplayFile::writeInput(text, 1, touches(Kind::TouchesMoved, {{0, {xs[4], xs[5]}}}));
    ReplayFile::writeInput(text, 1, key(Kind::KeyPressed, 6));
    ReplayFile::writeInput(text, 1, touches(Kind::TouchesCancelled, {{0, {xs[4], xs[5]}}}));
    ReplayFile::writeFrameTime(text, 1, 1.0 / 60.0);
    ReplayFile::writeInput(text, 2, key(Kind::KeyReleased, 6));
    ReplayFile::writeFrameTime(text, 2, 0.25);

    ReplayFile file;
    std::string error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(file.parse(text, "r.txt", error, warnings)) << error << "\n" << text;
    // A complete recording must read without remarks; a warning here would mean that the writer's
    // own output looks damaged to the reader.
    EXPECT_THAT(warnings, IsEmpty());
    const ReplayFile::Header& read = file.getHeader();
    EXPECT_EQ(read.width, 450);
    EXPECT_EQ(read.height, 800);
    EXPECT_EQ(read.time.yearDay, 365);
    EXPECT_EQ(read.scene, "end:1200:3400");
    EXPECT_TRUE(read.hasSettings);
    // The settings travel on a single line, so their line feeds, the CR and the control byte have
    // to be escaped when written and restored when read. The comparison covers each byte.
    EXPECT_EQ(read.settings, header.settings);
    // ElementsAre compares the doubles with ==, not within a tolerance. A rounded 1.0 / 60.0 would
    // let a replay drift away from the recorded run.
    EXPECT_THAT(file.getFrameTimes(), ElementsAre(0.016683, 1.0 / 60.0, 0.25));

    const std::vector<ReplayFile::Action>& actions = file.getActions();
    // Four actions in frame 0, six in frame 1 and one in frame 2. The dt lines are not actions;
    // their values are in getFrameTimes.
    ASSERT_EQ(actions.size(), 11u);
    std::vector<ActionKind> kinds;
    for (const ReplayFile::Action& action : actions) {
        kinds.push_back(action.kind);
    }
    // Within a frame the actions keep the order in which they were written, which a replay needs
    // to repeat the run. The indexes used below rest on this list.
    EXPECT_THAT(kinds, ElementsAre(ActionKind::Clock, ActionKind::Autoplay, ActionKind::FocusLost,
                                   ActionKind::Input, ActionKind::Background,
                                   ActionKind::Foreground, ActionKind::FocusGained,
                                   ActionKind::Input, ActionKind::Input, ActionKind::Input,
                                   ActionKind::Input));
    EXPECT_EQ(actions[0].time.minute, 31);
    EXPECT_THAT(actions[1].cells, ElementsAre(17, 10, 3));
    const InputScript::Event& began = actions[3].input;
    ASSERT_EQ(began.touches.size(), 2u);
    EXPECT_EQ(began.touches[1].id, 2);
    EXPECT_TRUE(sameBits(began.touches[0].location.x, xs[0]));
    EXPECT_TRUE(sameBits(began.touches[0].location.y, xs[1]));
    EXPECT_TRUE(sameBits(began.touches[1].location.x, xs[2]));
    EXPECT_TRUE(sameBits(began.touches[1].location.y, xs[3]));
    EXPECT_TRUE(sameBits(actions[7].input.touches[0].location.x, xs[4]));
    EXPECT_TRUE(sameBits(actions[7].input.touches[0].location.y, xs[5]));
    EXPECT_EQ(actions[8].input.kind, Kind::KeyPressed);
    EXPECT_EQ(actions[9].input.kind, Kind::TouchesCancelled);
    EXPECT_EQ(actions[10].frame, 2u);
    EXPECT_EQ(actions[10].input.kind, Kind::KeyReleased);
    EXPECT_EQ(actions[10].input.keyCode, 6);
}

// The zone's offset dates the daily board of the menu's pill; it reads back whichever line
// comes first, and a recording at UTC writes no line for it.
TEST(ReplayFileTest, TheZonesOffsetReadsBackAndIsLeftOutAtZero) {
    // Minutes from UTC: -300 is five hours behind, 330 five and a half ahead, and 0 is the case
    // without a line.
    for (int offset : {-300, 0, 330}) {
        ReplayFile::Header header;
        header.width = 540;
        header.height = 960;
        header.time = {3, 23, 30, 2027, 1, 4};
        header.time.utcOffset = offset;
        std::string text;
        ReplayFile::writeHeader(text, header);
        EXPECT_EQ(text.find("utc-offset") != std::string::npos, offset != 0) << text;
        ReplayFile::writeFrameTime(text, 0, 0.1);
        ReplayFile file;
        std::string error;
        std::vector<std::string> warnings;
        ASSERT_TRUE(file.parse(text, "r.txt", error, warnings)) << error;
        EXPECT_EQ(file.getHeader().time.utcOffset, offset);
        // The date stays the local one. At -300, 23:30 on the 4th is 04:30 on the 5th at UTC, yet
        // the header must still say 4: the offset is kept beside the time and not applied to it.
        EXPECT_EQ(file.getHeader().time.day, 4);
    }
    ReplayFile file;
    std::string error;
    std::vector<std::string> warnings;
    // With the offset first, the time line that follows must not reset it, although both end up in
    // the same time value of the header.
    ASSERT_TRUE(file.parse("quintavo-replay 1\nutc-offset -480\nsize 540 960\ntime 3 23 30 2027 1 4\n0 dt 0.1\n",
                           "r.txt", error, warnings)) << error;
    EXPECT_EQ(file.getHeader().time.utcOffset, -480);
}

TEST(ReplayFileTest, ARankedGamesSeedsReadBack) {
    // The seeds of a daily are checked against its date, so the pair below has to be the one that
    // belongs to 2027-01-04. A challenge has no such tie and takes the same pair as any other in
    // range.
    for (const char* scene : {"daily:2027-01-04", "challenge:Q7x"}) {
        ReplayFile::Header header;
        header.width = 540;
        header.height = 960;
        header.scene = scene;
        header.hasSeeds = true;
        header.generalSeed = 843639073;
        header.boardSeed = 510537768;
        std::string text;
        ReplayFile::writeHeader(text, header);
        // The line feeds on both sides make this a whole line, with nothing before or after the
        // two numbers.
        EXPECT_THAT(text, HasSubstr("\nseeds 843639073 510537768\n"));
        ReplayFile file;
        std::string error;
        std::vector<std::string> warnings;
        // writeHeader writes no frames, so one is added by hand.
        ASSERT_TRUE(file.parse(text + "0 dt 0.1\n", "r.txt", error, warnings)) << error;
        EXPECT_EQ(file.getHeader().scene, scene);
        EXPECT_TRUE(file.getHeader().hasSeeds);
        EXPECT_EQ(file.getHeader().generalSeed, 843639073);
        EXPECT_EQ(file.getHeader().boardSeed, 510537768);
    }
}

TEST(ReplayFileTest, InputScriptLinesWorkInAReplay) {
    // A drag reaches into the frames after its line; key is a press and a release.
    ReplayFile file;
    std::string error;
    std::vector<std::string> warnings;
    // The dt lines for frames 1 and 2 are needed: the drag ends on frame 2, and events after the
    // last whole frame would be left out.
    ASSERT_TRUE(file.parse(std::string(HEAD) +
                               "# a comment\n\n0 drag 0 10 20 30 40\n0 key 6\n0 dt 0.5\n"
                               "1 dt 0.5\n2 dt 0.5\n",
                           "r.txt", error, warnings))
        << error;
    // Each action becomes "frame:kind", with the kind as its number in the enum, so one list shows
    // both order and type.
    std::vector<std::string> got;
    for (const ReplayFile::Action& action : file.getActions()) {
        got.push_back(std::to_string(action.frame) + ":" +
                      std::to_string(int(action.input.kind)));
    }
    // The drag comes first in the text, but only its start belongs to frame 0. Both key events of
    // that frame follow, and then the drag's remaining events on frames 1 and 2: actions are
    // ordered by frame first and by line within a frame.
    EXPECT_THAT(got, ElementsAre("0:0", "0:4", "0:5", "1:1", "2:2"));
    // No settings line at all is told apart from one with content by this flag.
    EXPECT_FALSE(file.getHeader().hasSettings);
    EXPECT_EQ(file.getHeader().scene, "");

    // A file saved again with CR LF line endings reads the same.
    ASSERT_TRUE(file.parse("quintavo-replay 1\r\nsize 540 960\r\ntime 1 2 3\r\n"
                           "settings best 5\\x0a\r\n0 began 0 1 2\r\n0 dt 0.5\r\n",
                           "r.txt", error, warnings))
        << error;
    // The escape \x0a became a line feed and the CR before the line's end is gone; kept, it would
    // have become part of the settings.
    EXPECT_EQ(file.getHeader().settings, "best 5\n");
    // The same object has parsed a file of three frames before. One frame and one action here show
    // that a parse replaces the earlier result and does not add to it.
    EXPECT_EQ(file.getFrameTimes().size(), 1u);
    EXPECT_EQ(file.getActions().size(), 1u);
}

TEST(ReplayFileTest, TypedTextIsRecordedAndReadBackWithItsKeys) {
    qe::InputQueue::Item typed;
    typed.kind = Kind::Text;
    // Quotes and a backslash need escaping, the # must not start a comment inside the quotes, and
    // the last two bytes are one accented letter in UTF-8.
    typed.text = "An \"n\" #1 \\ \xc3\xa9";
    std::string text = HEAD;
    ReplayFile::writeInput(text, 0, typed);
    ReplayFile::writeInput(text, 0, key(Kind::KeyPressed, 67));
    ReplayFile::writeInput(text, 0, key(Kind::KeyReleased, 67));
    ReplayFile::writeFrameTime(text, 0, 0.5);
    // Quote and backslash get a backslash in front, while the UTF-8 bytes are written as they are.
    // The press follows on its own line, in the order of the calls.
    EXPECT_THAT(text, HasSubstr("0 text \"An \\\"n\\\" #1 \\\\ \xc3\xa9\"\n0 press 67\n"));

    ReplayFile file;
    std::string error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(file.parse(text, "r.txt", error, warnings)) << error << "\n" << text;
    const std::vector<ReplayFile::Action>& actions = file.getActions();
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[0].input.kind, Kind::Text);
    EXPECT_EQ(actions[0].input.text, typed.text);
    EXPECT_EQ(actions[1].input.keyCode, 67);

    // A bad text is named with its line, as the other lines are.
    EXPECT_FALSE(file.parse(std::string(HEAD) + "0 dt 0.5\n1 text \"\\xff\"\n1 dt 0.5\n", "r.txt", error, warnings));
    EXPECT_THAT(error, StartsWith("r.txt:5: the text is not UTF-8"));
}

// One text that must be refused, with the start and a part of the message expected for it.
struct BadCase {
    std::string text;
    const char* where;  // "r.txt:LINE:"
    const char* reason;
};

// Runs a table of texts with one defect each; besides the refusal it checks the line blamed, the
// wording and that nothing of the file is kept.
TEST(ReplayFileTest, AMalformedFileIsRefusedWithItsLine) {
    const std::string head = HEAD;  // lines 1-3
    const std::vector<BadCase> cases = {
        {"", "r.txt:1:", "not a replay file"},
        {"0 began 0 1 2\n", "r.txt:1:", "not a replay file"},
        {"quintavo-replay 2\n", "r.txt:1:", "format version 2; this build reads version 1"},
        {"quintavo-replay\n", "r.txt:1:", "not a replay file"},
        {"quintavo-replay 1\ntime 1 2 3\n0 dt 0.1\n", "r.txt:3:", "no 'size W H' line"},
        {"quintavo-replay 1\nsize 540 960\n", "r.txt:2:", "no 'time DAY HOUR MINUTE' line"},
        {"quintavo-replay 1\ntime 1 2 3\nsize 0 960\n", "r.txt:3:", "'size' needs W H"},
        {"quintavo-replay 1\nsize 1 1\ntime 366 0 0\n", "r.txt:3:", "'time' needs DAY"},
        // A date must be a real one, and DAY its day of the year.
        {"quintavo-replay 1\nsize 1 1\ntime 59 0 0 2023 2 30\n", "r.txt:3:", "'time' needs DAY"},
        {"quintavo-replay 1\nsize 1 1\ntime 365 0 0 2023 12 31\n", "r.txt:3:", "'time' needs"},
        {"quintavo-replay 1\nsize 1 1\ntime 0 0 0 2024 1 2\n", "r.txt:3:", "'time' needs DAY"},
        {head + "0 time 59 0 0 2023 2 29\n", "r.txt:4:", "'time' needs DAY"},
        {head + "utc-offset 1081\n", "r.txt:4:", "'utc-offset' needs the zone's minutes"},
        {head + "utc-offset +60\n", "r.txt:4:", "'utc-offset' needs"},
        {head + "utc-offset 60 0\n", "r.txt:4:", "'utc-offset' needs"},
        {head + "utc-offset -60\nutc-offset -60\n", "r.txt:5:", "a second 'utc-offset' line"},
        // Every header line at most once, whichever it is.
        {head + "size 540 960\n", "r.txt:4:", "a second 'size' line"},
        {head + "time 59 10 30\n", "r.txt:4:", "a second 'time' line"},
        {head + "scene menu\nscene game\n", "r.txt:5:", "a second 'scene' line"},
        {head + "scores a\nscores a\n", "r.txt:5:", "a second 'scores' line"},
        // The scene line takes what --scene takes, no more.
        {head + "scene end:99999999999:1\n", "r.txt:4:", "'scene' needs"},
        {head + "scene end:-5:-7\n", "r.txt:4:", "'scene' needs"},
        {head + "scene end:10000001:0\n", "r.txt:4:", "'scene' needs"},
        {head + "scene end:1:2:3\n", "r.txt:4:", "'scene' needs"},
        {head + "scene end:+1:2\n", "r.txt:4:", "'scene' needs"},
        // Outside text in a message is quoted with its controls and reordering marks escaped.
        {head + "\x1b[2J 1\n", "r.txt:4:", "unknown header line '\\x1b[2J'"},
        {head + "0 \xe2\x80\xae\x65\x6d\x61\x67\n", "r.txt:4:", "unknown line kind '\\u202eemag'"},
        {head + "scene options\n", "r.txt:4:", "'scene' needs"},
        {head + "speed 2\n", "r.txt:4:", "unknown header line 'speed'"},
        {head + "settings a\\x4\n", "r.txt:4:", "not \\xHH"},
        {head + "settings a\nsettings b\n", "r.txt:5:", "a second 'settings' line"},
        {head + "0 dt 0.1\nscene menu\n", "r.txt:5:", "comes after the first frame"},
        {head + "0 jump 1\n", "r.txt:4:", "unknown line kind 'jump'"},
        {head + "0 dt 0.1\n1 dt 0.1\n0 began 0 1 2\n", "r.txt:6:", "must not go backwards"},
        {head + "0 dt 0.1\n2 dt 0.1\n", "r.txt:5:", "every frame needs one"},
        {head + "0 dt 0\n", "r.txt:4:", "more than 0 and at most 1"},
        {head + "0 dt -0.01\n", "r.txt:4:", "more than 0 and at most 1"},
        {head + "0 dt 1.5\n", "r.txt:4:", "more than 0 and at most 1"},
        {head + "0 dt nan\n", "r.txt:4:", "more than 0 and at most 1"},
        {head + "0 dt inf\n", "r.txt:4:", "more than 0 and at most 1"},
        {head + "0 dt\n", "r.txt:4:", "more than 0 and at most 1"},
        {head + "0 began -1 10 10\n", "r.txt:4:", "expected a touch id"},
        {head + "0 moved 2147483648 10 10\n", "r.txt:4:", "expected a touch id"},
        {head + "0 began 0 nan 10\n", "r.txt:4:", "expected coordinates"},
        {head + "0 press\n", "r.txt:4:", "'press' needs one key code"},
        {head + "0 release -6\n", "r.txt:4:", "'release' needs one key code"},
        {head + "0 focus away\n", "r.txt:4:", "'focus' needs 'lost' or 'gained'"},
        {head + "0 background now\n", "r.txt:4:", "takes nothing after it"},
        {head + "0 time 1 24 0\n", "r.txt:4:", "'time' needs DAY"},
        {head + "0 autoplay 3 49\n", "r.txt:4:", "board cells from 0 to 48"},
        {head + "0 autoplay\n", "r.txt:4:", "one board cell or more"},
        {head + "0\n", "r.txt:4:", "missing the event"},
        {head + "scene daily:2027-01-04\n0 dt 0.1\n", "r.txt:5:", "has no 'seeds GENERAL BOARD'"},
        {head + "scene daily:2027-01-04\nseeds 1 2\n", "r.txt:5:", "are not those of daily:2027-01-04"},
        {head + "seeds 843639073 510537768\nscene daily:2027-01-05\n", "r.txt:5:", "not those of"},
        {head + "scene game\nseeds 5 6\n", "r.txt:5:", "belong to a ranked game"},
        {head + "seeds 5 6\n0 dt 0.1\n", "r.txt:5:", "belong to a ranked game"},
        {head + "scene challenge:G1\nseeds 0 6\n", "r.txt:5:", "from 1 to 2147483646"},
        {head + "scene challenge:G1\nseeds 5 2147483647\n", "r.txt:5:", "from 1 to 2147483646"},
        {head + "scene challenge:G1\nseeds 5 6\nseeds 5 6\n", "r.txt:6:", "a second 'seeds' line"},
        {head + "scene daily:2027-02-30\n", "r.txt:4:", "'scene' needs"},
    };
    for (const BadCase& c : cases) {
        // A new object for each case, so the empty lists checked below cannot be owed to an
        // earlier parse.
        ReplayFile file;
        std::string error;
        std::vector<std::string> warnings;
        EXPECT_FALSE(file.parse(c.text, "r.txt", error, warnings)) << c.text;
        // The added space ends the position, so the expected place has to be followed directly by
        // the message.
        EXPECT_THAT(error, StartsWith(std::string(c.where) + " ")) << c.text;
        EXPECT_THAT(error, HasSubstr(c.reason)) << c.text;
        // The message must fit on one line even when it quotes text from the file.
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.text;
        // Nothing read before the bad line may remain. In the case that jumps from frame 0 to
        // frame 2, frame 0 was valid and still must not be left behind.
        EXPECT_TRUE(file.getActions().empty());
        EXPECT_TRUE(file.getFrameTimes().empty());
    }
}

TEST(ReplayFileTest, ARecordingCutOffEndsAtItsLastWholeFrame) {
    // Killed while writing frame 2: its events made it, its dt line only in part.
    const std::string text = std::string(HEAD) +
                             "0 began 0 1 2\n0 dt 0.1\n1 moved 0 3 4\n1 dt 0.1\n"
                             "2 ended 0 3 4\n2 dt 0.0";
    ReplayFile file;
    std::string error;
    std::vector<std::string> warnings;
    // A cut is not an error: parse returns true and tells about the loss in the warnings.
    ASSERT_TRUE(file.parse(text, "r.txt", error, warnings)) << error;
    EXPECT_EQ(file.getFrameTimes().size(), 2u);
    // The began and moved events stay. The ended event stood on a whole line, but its frame has no
    // complete dt line, so it goes as well.
    ASSERT_EQ(file.getActions().size(), 2u);
    EXPECT_EQ(file.getActions().back().frame, 1u);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_THAT(warnings[0], StartsWith("r.txt:9: the last line is cut off"));
    EXPECT_THAT(warnings[1], HasSubstr("after frame 1, the last whole one, are left out"));

    // A cut inside the header leaves a file that cannot be played.
    EXPECT_FALSE(file.parse("quintavo-replay 1\nsize 540 96", "r.txt", error, warnings));
    // "size 540 96" would pass as a size, yet it may be the beginning of 960. The unfinished line
    // is dropped whatever it seems to say, and so the size counts as missing.
    EXPECT_THAT(error, HasSubstr("no 'size W H' line"));
}

}  // namespace

namespace {

// A time read without its date keeps the default date, which is not that day's: written out
// again it goes without the date too, so that it reads back.
TEST(ReplayFileTest, ATimeWithoutItsDateIsWrittenBackWithout) {
    ReplayFile file;
    std::string error;
    std::vector<std::string> warnings;
    // Day 365 exists only in leap years. Without a date there is no year to check it against, so
    // the reader accepts it.
    ASSERT_TRUE(file.parse("quintavo-replay 1\nsize 540 960\ntime 365 23 59\n0 dt 0.1\n", "r.txt",
                           error, warnings))
        << error;
    std::string text;
    ReplayFile::writeHeader(text, file.getHeader());
    // The line feed right after the minute shows that no date follows.
    EXPECT_THAT(text, HasSubstr("\ntime 365 23 59\n"));
    ReplayFile again;
    // The text written from the parsed header has to be accepted in turn. With a date that does
    // not match day 365 on the time line, this parse would fail.
    EXPECT_TRUE(again.parse(text + "0 dt 0.1\n", "again.txt", error, warnings)) << error;
}

}  // namespace
