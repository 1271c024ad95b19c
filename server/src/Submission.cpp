/*
 * Checks a submitted replay and its claimed score before anything is stored. The claim is parsed
 * first; then the ranked lines, scene and seeds, are lifted out of the header and the replay
 * reader parses what remains. The scene decides the board, and the frame times are checked last.
 * The first check that fails ends the work with a status and a reason: 400 for input that cannot
 * be read, 422 for a readable replay that is not an acceptable ranked game.
 */
#include "Submission.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "InputScript.h"
#include "Limits.h"
#include "ReplayFile.h"

namespace {

bool isAlphanumeric(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A text too short for the range is refused, so callers may ask about positions past its end.
bool isDigits(const std::string& text, std::size_t from, std::size_t count) {
    if (text.size() < from + count) {
        return false;
    }
    for (std::size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    return true;
}

// YYYY-MM-DD naming a day of the calendar (a 29 February only in leap years).
bool isDate(const std::string& text) {
    // The checks run left to right: once the length is known to be 10, the fixed positions exist,
    // and once the digits are known, std::stoi below cannot throw.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !isDigits(text, 0, 4) ||
        !isDigits(text, 5, 2) || !isDigits(text, 8, 2)) {
        return false;
    }
    const int year = std::stoi(text.substr(0, 4));
    const int month = std::stoi(text.substr(5, 2));
    const int day = std::stoi(text.substr(8, 2));
    // 2000 is a leap year (divisible by 400), 1900 is not (divisible by 100 only), 2024 is.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int days[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month's range is tested before it indexes days; year 0000 is refused.
    return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= days[month - 1];
}

// Digits only, so a sign, a space or an empty text fails. The largest long long has 19 digits, but
// 19 digits can still overflow (9999999999999999999), which from_chars reports as an error. When
// the number is merely above max, out has already been written although the result is false.
bool parseWhole(const std::string& text, long long max, long long& out) {
    if (text.empty() || text.size() > 19 || !isDigits(text, 0, text.size())) {
        return false;
    }
    const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    return result.ec == std::errc() && out <= max;
}

std::string lineReason(int line, const std::string& reason) {
    return "replay:" + std::to_string(line) + ": " + reason;
}

// The header's ranked lines, `scene NAME` and `seeds GENERAL BOARD`, taken out of the text (left
// blank, so the reader's line numbers stay) for the replay reader, which reads the rest.
struct RankedHeader {
    std::string scene;
    int sceneLine = 0;
    bool hasSeeds = false;
    long long general = 0;
    long long board = 0;
    int seedsLine = 0;
    std::string error;

    // Returns text with the ranked lines emptied but their newlines kept: "scene
    // daily:2024-02-29\nseeds 1 2\n" becomes "\n\n". A last line without a newline does not gain
    // one.
    std::string takeFrom(const std::string& text) {
        std::string rest;
        rest.reserve(text.size());
        std::size_t at = 0;
        int number = 0;
        bool inHeader = true;
        while (at < text.size()) {
            std::size_t end = text.find('\n', at);
            const bool last = end == std::string::npos;
            if (last) {
                end = text.size();
            }
            ++number;
            const std::string line = text.substr(at, end - at);
            // Past the header nothing is taken out, so a later "scene" or "seeds" line stays in
            // the text for the replay reader.
            if (!inHeader || !take(line, number)) {
                rest += line;
            }
            if (inHeader) {
                // The header ends with the first line whose first word starts with a digit. Blank
                // lines and lines holding only a # comment do not end it.
                const std::vector<std::string> words = InputScript::splitLine(line.substr(0, line.find('#')));
                inHeader = words.empty() || !(words[0][0] >= '0' && words[0][0] <= '9');
            }
            if (!last) {
                rest += '\n';
            }
            at = end + 1;
        }
        return rest;
    }

    // True means the line is a ranked one and must be blanked, even when it is wrong: the mistake
    // goes into error, which check() looks at after parsing.
    bool take(const std::string& line, int number) {
        const std::vector<std::string> words = InputScript::splitLine(line.substr(0, line.find('#')));
        if (words.empty() || (words[0] != "scene" && words[0] != "seeds")) {
            return false;
        }
        // The first error is kept; later ranked lines are still removed but no longer read.
        if (!error.empty()) {
            return true;
        }
        if (words[0] == "scene") {
            // Lines count from 1, so 0 means that no scene line has been seen.
            if (sceneLine != 0) {
                error = lineReason(number, "a second 'scene' line");
            }
            // A scene line without exactly one name leaves scene empty, which boardOfScene refuses
            // later, with this line's number in the reason.
            scene = words.size() == 2 ? words[1] : std::string();
            sceneLine = number;
            return true;
        }
        const long long max = 0x7fffffffffffffffLL;
        if (hasSeeds) {
            error = lineReason(number, "a second 'seeds' line");
        } else if (words.size() != 3 || !parseWhole(words[1], max, general) || !parseWhole(words[2], max, board)) {
            error = lineReason(number, "'seeds' needs GENERAL BOARD, two whole numbers");
        }
        hasSeeds = true;
        seedsLine = number;
        return true;
    }
};

}  // namespace

// One to 32 ASCII letters or digits, so an id can hold neither the ':' of a scene nor the '/' of a
// board name.
bool Submission::isGameId(const std::string& id) {
    if (id.empty() || id.size() > 32) {
        return false;
    }
    for (const char c : id) {
        if (!isAlphanumeric(c)) {
            return false;
        }
    }
    return true;
}

// Maps "daily:2024-02-29" to "daily/2024-02-29" and "challenge:abc" to "challenge/abc". board is
// untouched when the scene is neither.
bool Submission::boardOfScene(const std::string& scene, std::string& board) {
    const std::string daily = "daily:";
    const std::string challenge = "challenge:";
    if (scene.compare(0, daily.size(), daily) == 0 && isDate(scene.substr(daily.size()))) {
        board = "daily/" + scene.substr(daily.size());
        return true;
    }
    if (scene.compare(0, challenge.size(), challenge) == 0 && isGameId(scene.substr(challenge.size()))) {
        board = "challenge/" + scene.substr(challenge.size());
        return true;
    }
    return false;
}

// Turns the first slash back into a colon and asks boardOfScene, so both spellings obey one set of
// rules.
bool Submission::isBoardName(const std::string& board) {
    const std::size_t slash = board.find('/');
    std::string ignored;
    return slash != std::string::npos && board.find(':') == std::string::npos &&
           boardOfScene(board.substr(0, slash) + ":" + board.substr(slash + 1), ignored);
}

Submission::Result Submission::check(const std::string& text, const std::string& claim) {
    Result result;
    // result is captured by reference, so a refusal also carries the fields filled in before it.
    auto fail = [&result](int status, std::string reason) {
        result.status = status;
        result.reason = std::move(reason);
        return result;
    };
    if (!parseWhole(claim, Limits::MAX_SCORE, result.claimed)) {
        return fail(400, "X-Quintavo-Score needs the claimed score, a whole number from 0 to " +
                             std::to_string(Limits::MAX_SCORE));
    }
    RankedHeader ranked;
    const std::string rest = ranked.takeFrom(text);
    ReplayFile replay;
    std::string error;
    std::vector<std::string> warnings;
    // The reader's own errors come before ranked.error: a replay with both faults is answered with
    // the reader's.
    if (!replay.parse(rest, "replay", error, warnings)) {
        return fail(400, error);
    }
    if (!ranked.error.empty()) {
        return fail(400, ranked.error);
    }
    // A missing scene line and an unusable scene share this branch; only the second has a line
    // number to report.
    if (ranked.sceneLine == 0 || !boardOfScene(ranked.scene, result.board)) {
        return fail(422, ranked.sceneLine == 0
                             ? std::string("not a ranked game: the replay has no 'scene' line")
                             : lineReason(ranked.sceneLine, "not a ranked game: scene '" + ranked.scene +
                                                                "' (daily:YYYY-MM-DD or challenge:ID)"));
    }
    if (!ranked.hasSeeds) {
        return fail(422, "not a ranked game: the replay has no 'seeds GENERAL BOARD' line");
    }
    result.seedGeneral = ranked.general;
    result.seedBoard = ranked.board;
    // 10 is the length of "challenge/"; what follows is the challenged game's id. For a daily
    // board, challenged is not set here.
    if (result.board.compare(0, 10, "challenge/") == 0) {
        result.challenged = result.board.substr(10);
    }
    const std::vector<double>& times = replay.getFrameTimes();
    if (times.empty()) {
        return fail(422, "not a game: the replay has no frame");
    }
    if (times.size() > Limits::MAX_FRAMES) {
        return fail(422, "not a game: " + std::to_string(times.size()) + " frames, more than a game takes (" +
                             std::to_string(Limits::MAX_FRAMES) + ")");
    }
    for (std::size_t frame = 0; frame < times.size(); ++frame) {
        // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
        // Frames are counted from 0 in the reason.
        if (!(times[frame] > 0.0 && times[frame] <= Limits::MAX_FRAME_SECONDS)) {
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%g", times[frame]);
            return fail(422, "not a game: frame " + std::to_string(frame) + " lasts " + seconds +
                                 " s, outside (0, 0.25]");
        }
    }
    result.frames = (unsigned long)times.size();
    return result;
}
