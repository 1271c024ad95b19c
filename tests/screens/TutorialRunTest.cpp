// The guided tutorial played through the executable: all sixteen steps into a normal game at
// several frame rates, fever running when its step says so, the paths holding one kind on the
// fixed board, and a tutorial left through the pause dialog starting again from its first step.

#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QuintavoRun.h"

using screens_test::GameRun;
using screens_test::readAll;
using screens_test::RunResult;
using screens_test::TraceEvent;

namespace {

// The guided paths, in finger order; an empty path is a tap step.
const std::vector<std::vector<int>> PATHS = {
    {1, 9, 3}, {21, 29, 37}, {12, 19, 26, 33}, {}, {}, {12, 18, 24}, {}, {44, 38, 32},
    {42, 35, 28}, {}, {46, 40, 34}, {}, {}, {}, {28, 36, 37}, {},
};
constexpr int STEPS = 16;
constexpr int FEVER_STEP = 9;

// Seconds of the script: the opening drop has come to rest after about 3 s; a chain step's
// board is at rest again well within 3 s (the fever step waits about 2 s for fever to run);
// a tap step can be passed 0.68 s after it is shown.
constexpr double FIRST_ACTION = 3.5;
constexpr double CHAIN_TIME = 3.0;
constexpr double TAP_TIME = 1.0;

// Taps land below the board, away from every button.
constexpr const char* TAP_AT = "270 100";
constexpr const char* SECOND_TAP_AT = "330 100";
// The pause dialog's menu button, and the menu's play button once its intro is over.
constexpr const char* DIALOG_MENU = "270 480";
constexpr const char* MENU_PLAY = "270 350";

std::vector<int> parseInts(const std::string& array)
{
    std::vector<int> out;
    std::string digits;
    for (char c : array + ",") {
        if (c >= '0' && c <= '9') {
            digits += c;
        } else if (!digits.empty()) {
            out.push_back(std::stoi(digits));
            digits.clear();
        }
    }
    return out;
}

std::string cellCentre(int id)
{
    std::ostringstream at;
    at << 270 + (id % 7 - 3) * 69 << " " << 410 + (id / 7 - 3) * 69;
    return at.str();
}

/// How the last step's tap ends.
enum class LastTap { OneFinger, TwoFingersEnded, TwoFingersCancelled };

/// The input script that plays the steps up to `last` (and the last step's tap only if
/// `lastTap` is given), with the frame of each step's action.
struct Script {
    std::string text;
    std::vector<long> actionFrames;
    /// The frame after the last action's time budget.
    long end = 0;
};

Script tutorialScript(double dt, int last, const LastTap* lastTap = nullptr)
{
    Script script;
    double t = FIRST_ACTION;
    std::ostringstream out;
    for (int step = 0; step <= last; ++step) {
        const long frame = static_cast<long>(t / dt + 0.5);
        script.actionFrames.push_back(frame);
        const std::vector<int>& path = PATHS[static_cast<std::size_t>(step)];
        if (!path.empty()) {
            out << frame << " drag 0";
            for (int id : path) {
                out << " " << cellCentre(id);
            }
            out << "\n";
            t += CHAIN_TIME;
            continue;
        }
        if (step == last && lastTap == nullptr) {
            break;
        }
        const LastTap how = step == STEPS - 1 && lastTap != nullptr ? *lastTap : LastTap::OneFinger;
        if (how == LastTap::OneFinger) {
            out << frame << " began 0 " << TAP_AT << "\n" << frame + 1 << " ended 0 " << TAP_AT << "\n";
        } else {
            const char* end = how == LastTap::TwoFingersEnded ? "ended" : "cancelled";
            out << frame << " began 0 " << TAP_AT << " 1 " << SECOND_TAP_AT << "\n"
                << frame + 1 << " " << end << " 0 " << TAP_AT << " 1 " << SECOND_TAP_AT << "\n";
        }
        t += TAP_TIME;
    }
    script.text = out.str();
    script.end = static_cast<long>(t / dt + 0.5);
    return script;
}

GameRun tutorialRun(const std::string& dt, long frames, const std::string& input)
{
    GameRun run;
    run.dt = dt;
    run.frames = frames;
    run.input = input;
    run.options = {"--scene", "tutorial"};
    return run;
}

/// The tutorial's step events, in order.
std::vector<int> stepsShown(const std::vector<TraceEvent>& trace)
{
    std::vector<int> out;
    for (const TraceEvent& e : trace) {
        if (e.event == "tutorial") {
            out.push_back(std::stoi(e.field("step")));
        }
    }
    return out;
}

/// Checks every step up to `last`: shown once, in order, before its action; a chain step's
/// path holds one kind on the board at rest that it was shown on (nothing had to be mended);
/// fever runs when its step is shown.
void expectScriptHeld(const RunResult& r, const Script& script, int last)
{
    std::vector<int> expected;
    for (int step = 0; step <= last; ++step) {
        expected.push_back(step);
    }
    ASSERT_EQ(stepsShown(r.trace), expected);

    std::vector<int> board;
    std::string feverState = "0";
    for (const TraceEvent& e : r.trace) {
        if (e.event == "board") {
            board = parseInts(e.field("types"));
        } else if (e.event == "fever") {
            feverState = e.field("state");
        } else if (e.event == "tutorial") {
            const int step = std::stoi(e.field("step"));
            const auto at = static_cast<std::size_t>(step);
            EXPECT_LT(e.frame, script.actionFrames[at]) << "step " << step << " was shown after its action";
            const std::vector<int>& path = PATHS[at];
            ASSERT_EQ(board.size(), 49u);
            for (int id : path) {
                EXPECT_EQ(board[static_cast<std::size_t>(id)], board[static_cast<std::size_t>(path[0])])
                    << "step " << step << ": cell " << id << " is not of the path's kind";
            }
            if (step == FEVER_STEP) {
                EXPECT_EQ(feverState, "2") << "fever is not running when its step shows";
            }
        }
    }
}

struct RateCase {
    const char* name;
    const char* dt;
    /// The last step played; the whole tutorial when 15.
    int last;
    LastTap lastTap;
};

void PrintTo(const RateCase& c, std::ostream* os)
{
    *os << c.name << ": dt " << c.dt << ", up to step " << c.last;
}

class TutorialRun : public testing::TestWithParam<RateCase> {};

// The script plays through at every frame rate; at the end a normal game starts once, also when
// two fingers lift or are cancelled together, and the tutorial is stored as done. The tutorial's
// score is not the player's best.
TEST_P(TutorialRun, PlaysThroughIntoANormalGame)
{
    const RateCase& c = GetParam();
    const double dt = std::stod(c.dt);
    const bool whole = c.last == STEPS - 1;
    const Script script = tutorialScript(dt, c.last, whole ? &c.lastTap : nullptr);
    // A partial run stops a little after its last step is shown.
    const long frames = whole ? script.end : script.actionFrames.back() + 1;
    const RunResult r = tutorialRun(c.dt, frames, script.text).go();
    ASSERT_EQ(r.status, 0);
    expectScriptHeld(r, script, c.last);

    const std::vector<TraceEvent> games = r.events("game");
    if (!whole) {
        ASSERT_EQ(games.size(), 1u);
        return;
    }
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].field("tutorial"), "true");
    EXPECT_EQ(games[1].field("tutorial"), "false");
    EXPECT_EQ(games[1].frame, script.actionFrames.back() + 1);
    EXPECT_EQ(r.scenes(), (std::vector<std::string>{"GameScene", "GameScene"}));
    // The normal game is no tutorial: no step of it is shown.
    EXPECT_EQ(stepsShown(r.trace).size(), static_cast<std::size_t>(STEPS));

    const std::string settings = readAll(r.dataDir + "/settings.txt");
    EXPECT_NE(settings.find("TUTORIAL_KEY bool true"), std::string::npos) << settings;
    EXPECT_EQ(settings.find("HIGH_SCORE_KEY"), std::string::npos) << settings;
    EXPECT_FALSE(r.events("eat").empty());
}

INSTANTIATE_TEST_SUITE_P(Rates, TutorialRun,
                         testing::Values(RateCase{"Dt005", "0.05", 15, LastTap::TwoFingersEnded},
                                         RateCase{"Fps30", "0.0333333", 15, LastTap::TwoFingersCancelled},
                                         RateCase{"Fps60UpToFever", "0.0166667", FEVER_STEP, LastTap::OneFinger}),
                         [](const testing::TestParamInfo<RateCase>& info) { return std::string(info.param.name); });

// At the last step, the pause dialog's menu button leads to the menu: the tap on the dialog
// does not pass the step, so the tutorial is not done. Play from the menu then starts it again
// on the same board, from its first step.
TEST(TutorialRunAbandon, LeftThroughTheDialogStartsAgainFromTheFirstStep)
{
    const double dt = 0.05;
    Script script = tutorialScript(dt, STEPS - 1);
    const long shown = script.actionFrames.back();
    std::ostringstream extra;
    // The dialog has popped in 0.32 s after the key; the menu's buttons rest after about 1.1 s.
    extra << shown << " key 6\n"
          << shown + 10 << " began 0 " << DIALOG_MENU << "\n"
          << shown + 11 << " ended 0 " << DIALOG_MENU << "\n"
          << shown + 40 << " began 0 " << MENU_PLAY << "\n"
          << shown + 42 << " ended 0 " << MENU_PLAY << "\n";
    const RunResult r = tutorialRun("0.05", shown + 42 + 80, script.text + extra.str()).go();
    ASSERT_EQ(r.status, 0);

    EXPECT_EQ(r.scenes(), (std::vector<std::string>{"GameScene", "MenuGame", "GameScene"}));
    const std::vector<TraceEvent> games = r.events("game");
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].field("tutorial"), "true");
    EXPECT_EQ(games[1].field("tutorial"), "true");
    EXPECT_TRUE(r.events("setting", "key", "TUTORIAL_KEY").empty());
    EXPECT_EQ(readAll(r.dataDir + "/settings.txt").find("TUTORIAL_KEY"), std::string::npos);

    // The board each game was built with (the first board event of each), and the steps shown
    // in each.
    std::vector<std::vector<int>> built;
    std::vector<std::vector<int>> steps;
    bool newGame = true;
    for (const TraceEvent& e : r.trace) {
        if (e.event == "scene" && e.field("name") == "MenuGame") {
            newGame = true;
        } else if (e.event == "board" && newGame) {
            built.push_back(parseInts(e.field("types")));
            steps.emplace_back();
            newGame = false;
        } else if (e.event == "tutorial" && !steps.empty()) {
            steps.back().push_back(std::stoi(e.field("step")));
        }
    }
    ASSERT_EQ(built.size(), 2u);
    EXPECT_EQ(built[0], built[1]);
    EXPECT_EQ(steps[0].size(), static_cast<std::size_t>(STEPS));
    EXPECT_EQ(steps[1], std::vector<int>{0});
}

}  // namespace
