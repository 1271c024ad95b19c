// Verification in a limited process of its own, with the fake game standing in for the real one:
// the verdict from the ranked event, and every way a game can fail to give one.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "CaseName.h"
#include "TestDatabase.h"
#include "Verifier.h"

namespace {

Verifier::Options fakeOptions() {
    Verifier::Options options;
    options.game = fakeGame();
    // Room for a spinning game's second of CPU on a loaded machine before the wall-clock limit.
    options.cpuSeconds = 1;
    options.wallSeconds = 8;
    options.addressSpace = 256UL * 1024 * 1024;
    options.traceBytes = 1024 * 1024;
    return options;
}

// Runs one verification that cannot be cancelled and drops the run details. Tests that look at run
// or cancelled call the Verifier themselves.
Storage::Verdict verify(const std::string& fake, long long claimed, const std::string& board = "daily/2027-01-04") {
    Verifier verifier(fakeOptions());
    Verifier::Run run;
    bool cancelled = false;
    return verifier.verify(fakeReplay("daily:2027-01-04", fake), board, claimed, nullptr, run, cancelled);
}

struct Case {
    const char* name;
    const char* fake;
    long long claimed;
    bool verified;
    const char* reason;  // a part of it
};

class VerifierCaseTest : public testing::TestWithParam<Case> {};

TEST_P(VerifierCaseTest, GivesItsVerdict) {
    const Storage::Verdict verdict = verify(GetParam().fake, GetParam().claimed);
    EXPECT_EQ(verdict.verified, GetParam().verified) << verdict.reason;
    // The expected reason is searched for as a substring, so a case names only the telling part of
    // the message.
    EXPECT_NE(verdict.reason.find(GetParam().reason), std::string::npos) << verdict.reason;
}

// Each row's fake text becomes the "# fake:" line of the replay. All rows are judged for the
// default board daily/2027-01-04, which is why OtherBoard reports the day after. The first two
// rows differ by a single point in the claim, 1200 against 1201, to pin down that the score must
// match exactly. The names become test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, VerifierCaseTest,
    testing::Values(Case{"ScoreAsClaimed", "score 1200", 1200, true, ""},
                    Case{"ClaimOnePointTooHigh", "score 1200", 1201, false, "scores 1200, not the claimed 1201"},
                    Case{"NeverEnds", "noend", 1, false, "never ends"},
                    Case{"TwoRankedGames", "twice 5", 5, false, "more than one"},
                    Case{"OtherBoard", "board daily/2027-01-05 5", 5, false, "plays board daily/2027-01-05"},
                    Case{"RefusedByTheGame", "refuse", 1, false, "does not parse: replay:3:"},
                    Case{"Crash", "crash", 1, false, "crashed (signal 11)"},
                    Case{"Sleeps", "sleep", 1, false, "wall-clock"},
                    Case{"Spins", "spin", 1, false, "CPU time"},
                    Case{"EatsMemory", "memory", 1, false, "memory"}),
    qetest::CaseName());

TEST(VerifierTest, TheGameInheritsNoDescriptorOfTheServer) {
    // dup2 leaves close-on-exec unset on the new descriptor, so 57 would survive an exec unless
    // the verifier closes it for the game. A fixed, high number lets the fake be told which
    // descriptor to look for.
    const int fd = dup2(open("/dev/null", O_RDONLY), 57);
    ASSERT_EQ(fd, 57);
    EXPECT_TRUE(verify("fd 57", 0).verified) << "descriptor 57 reached the game";
    close(fd);
}

TEST(VerifierTest, ARootServerPlaysGamesAsNobody) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "not root: the game runs as the server's own user";
    }
    // 65534 is the usual user id of nobody on Linux, passed here as the claimed score. The second
    // verification runs only when the first fails, to supply the message.
    EXPECT_TRUE(verify("user", 65534).verified) << verify("user", 65534).reason;
}

TEST(VerifierTest, AMissingExecutableIsTheServersFaultNotTheGames) {
    Verifier::Options options = fakeOptions();
    options.game = "/nonexistent/quintavo";
    Verifier verifier(options);
    Verifier::Run run;
    bool cancelled = false;
    // The verdict is ignored on purpose: what matters is that the run is marked as the server's
    // fault, so a player's game is not blamed for a missing executable.
    verifier.verify(fakeReplay("daily:2027-01-04", "score 1"), "daily/2027-01-04", 1, nullptr, run, cancelled);
    EXPECT_TRUE(run.serverFault);
}

TEST(VerifierTest, ACancelledVerificationStopsAtOnceAndJudgesNothing) {
    Verifier verifier(fakeOptions());
    Verifier::Run run;
    bool cancelled = false;
    // The flag is set before the verification begins, so no second thread is needed. The fake
    // would otherwise sleep until the wall-clock limit of 8 seconds.
    const std::atomic<bool> cancel{true};
    const Storage::Verdict verdict =
        verifier.verify(fakeReplay("daily:2027-01-04", "sleep"), "daily/2027-01-04", 1, &cancel, run, cancelled);
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(verdict.verified);
}

TEST(VerifierTest, JudgeReadsOnlyTheRankedEventOfTheTrace) {
    // The second and third lines are decoys: one is valid JSON with "ranked" as a setting's key,
    // the other contains the word but is not JSON. Neither may be taken for the ranked event or
    // spoil the judging of the real one.
    const std::string trace =
        "{\"frame\":1,\"event\":\"start\"}\n"
        "{\"frame\":2,\"event\":\"setting\",\"key\":\"ranked\",\"value\":1}\n"
        "not json \"ranked\"\n"
        "{\"frame\":9,\"event\":\"ranked\",\"board\":\"daily/2027-01-04\",\"score\":700}\n";
    EXPECT_TRUE(Verifier::judge(trace, "daily/2027-01-04", 700).verified);
    // A score given as the string "7" must be refused, not converted, even though the claim is 7.
    EXPECT_FALSE(Verifier::judge("{\"frame\":9,\"event\":\"ranked\",\"board\":\"daily/2027-01-04\",\"score\":\"7\"}\n",
                                 "daily/2027-01-04", 7)
                     .verified);
}

}  // namespace
