/*
 * Turns scene names into ranked games and back, and derives a daily game's seeds by integer
 * arithmetic alone. parse() is the way in: it picks the kind, checks the key with parseDate() or
 * isGameId() and, for a daily, runs the date through dayNumber(), a salt, mix() and seedOf(). A
 * challenge leaves parse() without seeds until setSeeds() supplies them. Nothing here is shared
 * between calls, and changing any constant in that chain changes the seeds of the daily boards.
 */
#include "mygame/shell/RankedGame.h"

#include <cstdio>

#include "qe/LocalTime.h"

namespace {

const char* const DAILY = "daily";
const char* const CHALLENGE = "challenge";

// Days from 1970-01-01 to the date (the proleptic Gregorian calendar), in integers only.
int64_t dayNumber(int year, int month, int day) {
    // Years are counted from March, so a leap day falls at the end of a year and shifts no later
    // month.
    const int64_t y = month <= 2 ? year - 1 : year;
    // Rounds down for negative years too, where plain integer division would round towards zero.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yearOfEra = y - era * 400;
    // March is month 0 here, and (153 * m + 2) / 5 is the number of days before month m: 31 for
    // April, 61 for May.
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // For 1970-01-01: y 1969, era 4, yearOfEra 369, dayOfYear 306, dayOfEra 135080; 584388 +
    // 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

// A 64-bit mixer (a few multiplications and shifts): neighbouring inputs give unrelated outputs.
uint64_t mix(uint64_t x) {
    // Without this addition an input of 0 would come out as 0.
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

int32_t seedOf(uint64_t value) {
    // The remainder is 0 to 2147483645, so adding 1 gives exactly the range isSeed() accepts and
    // cannot overflow.
    return int32_t(value % uint64_t(RankedGame::MAX_SEED)) + RankedGame::MIN_SEED;
}

// The two sources get different streams of the same day: each its own salt.
constexpr uint64_t GENERAL_SALT = 0x5175696e7461766fULL;
constexpr uint64_t BOARD_SALT = 0x426f617264446179ULL;

bool startsWith(const std::string& text, const std::string& prefix) {
    // compare() stops at the end of a shorter text, which then counts as unequal.
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

bool RankedGame::parseDate(const std::string& text, int& year, int& month, int& day) {
    // The length is tested first, so the fixed positions read below exist.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return false;
    }
    int parts[3] = {0, 0, 0};
    const std::size_t starts[3] = {0, 5, 8};
    const std::size_t widths[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p) {
        for (std::size_t i = starts[p]; i < starts[p] + widths[p]; ++i) {
            if (text[i] < '0' || text[i] > '9') {
                return false;
            }
            parts[p] = parts[p] * 10 + (text[i] - '0');
        }
    }
    qe::LocalTime real;
    // fromDate() decides whether the day exists; only its answer is used, and year 0000 is refused
    // here.
    if (parts[0] < 1 || !qe::LocalTime::fromDate(parts[0], parts[1], parts[2], 0, 0, real)) {
        return false;
    }
    // The outputs are written only once everything has passed.
    year = parts[0];
    month = parts[1];
    day = parts[2];
    return true;
}

// Neither ':' nor '/' can get through, so an id cannot break up a scene or board name.
bool RankedGame::isGameId(const std::string& id) {
    if (id.empty() || id.size() > MAX_ID_LENGTH) {
        return false;
    }
    for (const char c : id) {
        const bool alphanumeric =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alphanumeric) {
            return false;
        }
    }
    return true;
}

std::string RankedGame::trimmedName(const std::string& name) {
    const std::size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos) {
        return std::string();
    }
    // Inner spaces stay: "  Al B " has its first letter at 2 and its last at 5, giving the 4
    // characters "Al B".
    return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

bool RankedGame::isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
           c == '-' || c == '_' || c == '.';
}

// Goes through parse(), so the key and seeds are those of the same date given as a scene name.
RankedGame RankedGame::today() {
    int year = 0, month = 0, day = 0;
    qe::LocalTime::now().utcDate(year, month, day);
    char scene[32];
    std::snprintf(scene, sizeof scene, "daily:%04d-%02d-%02d", year, month, day);
    RankedGame game;
    parse(scene, game);
    return game;
}

bool RankedGame::isPlayerName(const std::string& name) {
    const std::string trimmed = trimmedName(name);
    // The length counts after trimming; the caller's string is untouched, so a caller that stores
    // the name must trim it itself.
    if (trimmed.empty() || trimmed.size() > MAX_NAME_LENGTH) {
        return false;
    }
    for (const char c : trimmed) {
        if (!isNameCharacter(c)) {
            return false;
        }
    }
    return true;
}

bool RankedGame::looksRanked(const std::string& scene) {
    return startsWith(scene, std::string(DAILY) + ":") || startsWith(scene, std::string(CHALLENGE) + ":");
}

bool RankedGame::parse(const std::string& scene, RankedGame& out) {
    const std::string daily = std::string(DAILY) + ":";
    const std::string challenge = std::string(CHALLENGE) + ":";
    // Filled in locally and copied to out only on success.
    RankedGame game;
    if (startsWith(scene, daily)) {
        int year = 0, month = 0, day = 0;
        if (!parseDate(scene.substr(daily.size()), year, month, day)) {
            return false;
        }
        game.m_kind = Kind::Daily;
        game.m_key = scene.substr(daily.size());
        game.m_hasSeeds = true;
        game.m_generalSeed = dailyGeneralSeed(year, month, day);
        game.m_boardSeed = dailyBoardSeed(year, month, day);
    } else if (startsWith(scene, challenge) && isGameId(scene.substr(challenge.size()))) {
        game.m_kind = Kind::Challenge;
        game.m_key = scene.substr(challenge.size());
    } else {
        return false;
    }
    out = game;
    return true;
}

int32_t RankedGame::dailyGeneralSeed(int year, int month, int day) {
    return seedOf(mix(uint64_t(dayNumber(year, month, day)) ^ GENERAL_SALT));
}

int32_t RankedGame::dailyBoardSeed(int year, int month, int day) {
    return seedOf(mix(uint64_t(dayNumber(year, month, day)) ^ BOARD_SALT));
}

std::string RankedGame::sceneName() const {
    switch (m_kind) {
        case Kind::Daily: return std::string(DAILY) + ":" + m_key;
        case Kind::Challenge: return std::string(CHALLENGE) + ":" + m_key;
        default: return std::string();
    }
}

std::string RankedGame::boardName() const {
    switch (m_kind) {
        case Kind::Daily: return std::string(DAILY) + "/" + m_key;
        case Kind::Challenge: return std::string(CHALLENGE) + "/" + m_key;
        default: return std::string();
    }
}

bool RankedGame::setSeeds(long long general, long long board) {
    // Checked before narrowing: 4294967297 would otherwise turn into the valid seed 1.
    if (!isSeed(general) || !isSeed(board)) {
        return false;
    }
    if (m_kind == Kind::Daily && (general != m_generalSeed || board != m_boardSeed)) {
        return false;
    }
    m_generalSeed = int32_t(general);
    m_boardSeed = int32_t(board);
    m_hasSeeds = m_kind != Kind::None;
    return m_hasSeeds;
}
