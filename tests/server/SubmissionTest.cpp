// The cheap checks of a submitted game: what is queued and what is turned away, with its status.

#include <gtest/gtest.h>

#include "CaseName.h"
#include "PlayerName.h"
#include "Submission.h"
#include "TestDatabase.h"

namespace {

// A replay that passes the checks, so the cases that pair it with a bad claim can fail on the
// claim alone.
const std::string DAILY = fakeReplay("daily:2027-01-04", "score 100");

TEST(SubmissionTest, ARankedReplayGivesItsBoardSeedsClaimAndFrames) {
    // The 5 comes back as the frame count, and "1440 99" as the general and the board seed, in
    // that order.
    const Submission::Result daily = Submission::check(fakeReplay("daily:2027-01-04", "x", 5, "1440 99"), "1200");
    // Zero stands for accepted; a refusal carries the HTTP status to answer with.
    ASSERT_EQ(daily.status, 0) << daily.reason;
    EXPECT_EQ(daily.board, "daily/2027-01-04");
    EXPECT_EQ(daily.claimed, 1200);
    EXPECT_EQ(daily.seedGeneral, 1440);
    EXPECT_EQ(daily.seedBoard, 99);
    EXPECT_EQ(daily.frames, 5u);
    EXPECT_TRUE(daily.challenged.empty());
    // The scene's colon becomes a slash in the board name, and the id after it is also given on
    // its own in challenged, which stays empty for a daily game. A claim of 0 is valid.
    const Submission::Result challenge = Submission::check(fakeReplay("challenge:Ab3", "x"), "0");
    ASSERT_EQ(challenge.status, 0) << challenge.reason;
    EXPECT_EQ(challenge.board, "challenge/Ab3");
    EXPECT_EQ(challenge.challenged, "Ab3");
}

struct Refused {
    const char* name;
    std::string text;
    std::string claim;
    int status;
    const char* reason;  // a part of the one line
};

// Varies only the number of frames and the length of each, so a refusal can be put down to one of
// the two.
std::string frames(int count, const std::string& dt) {
    return fakeReplay("daily:2027-01-04", "x", count, "1 2", dt);
}

class SubmissionRefusedTest : public testing::TestWithParam<Refused> {};

TEST_P(SubmissionRefusedTest, IsAnsweredWithItsStatusAndOneLine) {
    const Refused& refused = GetParam();
    const Submission::Result result = Submission::check(refused.text, refused.claim);
    EXPECT_EQ(result.status, refused.status) << result.reason;
    EXPECT_NE(result.reason.find(refused.reason), std::string::npos) << result.reason;
    // The reason has to stay on one line even when the fault lies inside a replay of many lines.
    EXPECT_EQ(result.reason.find('\n'), std::string::npos);
}

// A claim or replay text that cannot be read gives 400, while a readable replay that does not make
// a ranked game gives 422. So seeds of "1 x" are a 400, but leaving the seeds out is a 422. 2027
// is no leap year, which makes its 29 February an impossible date.
INSTANTIATE_TEST_SUITE_P(
    Cases, SubmissionRefusedTest,
    testing::Values(
        Refused{"NoClaim", DAILY, "", 400, "X-Quintavo-Score"},
        Refused{"ClaimNotANumber", DAILY, "12a", 400, "X-Quintavo-Score"},
        Refused{"NegativeClaim", DAILY, "-5", 400, "X-Quintavo-Score"},
        Refused{"ClaimTooHigh", DAILY, "1000000001", 400, "X-Quintavo-Score"},
        Refused{"NotAReplay", "hello\n", "1", 400, "replay:1: not a replay file"},
        Refused{"EmptyBody", "", "1", 400, "not a replay file"},
        Refused{"BadFrameLine", DAILY + "3 wobble\n3 dt 0.01\n", "1", 400, "replay:"},
        Refused{"UnrankedGame", fakeReplay("game", "x"), "1", 422, "not a ranked game"},
        Refused{"NoScene", "quintavo-replay 1\nsize 540 960\ntime 3 10 0\nseeds 1 2\n0 dt 0.01\n", "1", 422,
                "no 'scene' line"},
        Refused{"ImpossibleDate", fakeReplay("daily:2027-02-29", "x"), "1", 422, "not a ranked game"},
        Refused{"ChallengeIdTooLong", fakeReplay("challenge:" + std::string(33, 'a'), "x"), "1", 422,
                "not a ranked game"},
        Refused{"ChallengeIdWithPunctuation", fakeReplay("challenge:a-b", "x"), "1", 422, "not a ranked game"},
        Refused{"NoSeeds", fakeReplay("daily:2027-01-04", "x", 3, ""), "1", 422, "seeds"},
        Refused{"SeedsNotNumbers", fakeReplay("daily:2027-01-04", "x", 3, "1 x"), "1", 400, "'seeds' needs"},
        Refused{"TwoScenes", "quintavo-replay 1\nsize 540 960\ntime 3 10 0\nscene daily:2027-01-04\nscene game\n"
                             "seeds 1 2\n0 dt 0.01\n", "1", 400, "a second 'scene'"},
        Refused{"NoFrames", frames(0, "0.01"), "1", 422, "no frame"},
        Refused{"TooManyFrames", frames(60001, "0.01"), "1", 422, "more than a game takes"},
        Refused{"FrameTooLong", frames(3, "0.3"), "1", 422, "outside (0, 0.25]"}),
    qetest::CaseName());

TEST(SubmissionTest, TheFrameLimitsHoldAtTheirEdges) {
    // Both upper limits are met at once: 60000 frames pass where 60001 are refused, and 0.25
    // itself still belongs to the allowed range.
    EXPECT_EQ(Submission::check(frames(60000, "0.25"), "1").status, 0);
    EXPECT_EQ(Submission::check(frames(2, "0.0001"), "1").status, 0);
}

TEST(SubmissionTest, BoardNamesAreTheRankedScenesWithASlash) {
    // 2024 is a leap year and 2023 is not, so the same day is a board in one and refused in the
    // other. The month also needs its leading zero, and nothing may follow the date or the id.
    EXPECT_TRUE(Submission::isBoardName("daily/2024-02-29"));
    EXPECT_TRUE(Submission::isBoardName("challenge/abcXYZ012"));
    for (const char* bad : {"daily/2023-02-29", "daily/2027-1-04", "challenge/", "challenge/a/b", "weekly/1",
                            "daily:2027-01-04", "daily/2027-01-04/x"}) {
        EXPECT_FALSE(Submission::isBoardName(bad)) << bad;
    }
}

struct Name {
    const char* name;
    std::string raw;
    const char* stored;  // nullptr: refused
};

class PlayerNameTest : public testing::TestWithParam<Name> {};

// An accepted name is compared in its stored form, after trimming. A refused one must come with a
// reason.
TEST_P(PlayerNameTest, IsStoredTrimmedOrRefused) {
    std::string stored;
    std::string reason;
    const bool ok = PlayerName::check(GetParam().raw, stored, reason);
    if (GetParam().stored) {
        ASSERT_TRUE(ok) << reason;
        EXPECT_EQ(stored, GetParam().stored);
    } else {
        EXPECT_FALSE(ok) << stored;
        EXPECT_FALSE(reason.empty());
    }
}

// The limit of twenty counts characters, not bytes: the name in three scripts has 12 characters
// but takes 22 bytes in UTF-8, and is accepted. The last case passes its length of 3 explicitly,
// since the string would otherwise end at the zero byte and be just "a", a plain name.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerNameTest,
    testing::Values(Name{"Plain", "Ann", "Ann"}, Name{"Trimmed", "  Ann B.  ", "Ann B."},
                    Name{"AllowedPunctuation", "a-b_c.d 9", "a-b_c.d 9"},
                    Name{"OtherScripts", "Zoé Ωμέγα 東京", "Zoé Ωμέγα 東京"},
                    Name{"TwentyCharacters", std::string(20, 'x'), "xxxxxxxxxxxxxxxxxxxx"},
                    Name{"TwentyOneCharacters", std::string(21, 'x'), nullptr},
                    Name{"FiveHundredCharacters", std::string(500, 'x'), nullptr}, Name{"Empty", "", nullptr},
                    Name{"OnlySpaces", "   ", nullptr}, Name{"Sql", "x'); DROP TABLE players;--", nullptr},
                    Name{"Markup", "<b>hi</b>", nullptr}, Name{"ControlCharacter", "a\tb", nullptr},
                    Name{"Newline", "a\nb", nullptr}, Name{"BidiOverride", "abc\u202Edef", nullptr},
                    Name{"ZeroWidthJoiner", "a\u200Db", nullptr}, Name{"InvalidUtf8", "a\xff", nullptr},
                    Name{"Nul", std::string("a\0b", 3), nullptr}),
    qetest::CaseName());

}  // namespace
