#pragma once

#include <cstdint>
#include <string>

/// A game whose score goes on an online board: the same board for everyone who plays it, so
/// its replay alone decides its score. Two kinds:
///
///   daily:YYYY-MM-DD   the day's board; both random seeds follow from the date alone
///   challenge:ID       the board of the verified game ID (1-32 letters and digits); its seeds
///                      are that game's, fetched from the score server
///
/// This is a value: what to play and with which seeds. GameManager plays it.
class RankedGame {
public:
    enum class Kind { None, Daily, Challenge };

    static constexpr std::size_t MAX_ID_LENGTH = 32;
    static constexpr std::size_t MAX_NAME_LENGTH = 20;
    /// Seeds of the Park-Miller sources: 1 to 2147483646 (0 and 2^31 - 1 would stay put).
    static constexpr int32_t MIN_SEED = 1;
    static constexpr int32_t MAX_SEED = 2147483646;

    RankedGame() = default;

    /// "daily:YYYY-MM-DD" with a real calendar date (its seeds set), or "challenge:ID" (seeds
    /// still to come from the server). False for anything else, out unchanged.
    static bool parse(const std::string& scene, RankedGame& out);
    /// Whether the scene name starts with a ranked game's kind ("daily:" or "challenge:"),
    /// well formed or not: the caller then reports what is wrong with it.
    static bool looksRanked(const std::string& scene);
    /// A game id as the server gives them: 1-32 of [A-Za-z0-9].
    static bool isGameId(const std::string& id);
    /// "YYYY-MM-DD" naming a real day of the years 1-9999.
    static bool parseDate(const std::string& text, int& year, int& month, int& day);
    /// A name for the boards as the server takes them: 1-20 letters, digits, spaces, '-', '_'
    /// and '.', once trimmed.
    static bool isPlayerName(const std::string& name);
    /// One character such a name may hold.
    static bool isNameCharacter(char c);
    static std::string trimmedName(const std::string& name);
    /// Today's board, the same for every player at the same moment: the date at UTC of the
    /// time the game reads (the clock and its zone, or the one fixed with --time).
    static RankedGame today();
    static bool isSeed(long long seed) { return seed >= MIN_SEED && seed <= MAX_SEED; }

    /// The day's two seeds: a fixed mix of the day's number, so that each day's board differs
    /// from the next one's in every cell, on every build.
    static int32_t dailyGeneralSeed(int year, int month, int day);
    static int32_t dailyBoardSeed(int year, int month, int day);

    Kind getKind() const { return m_kind; }
    bool isRanked() const { return m_kind != Kind::None; }
    /// The date (daily) or the game id (challenge).
    const std::string& getKey() const { return m_key; }
    /// "daily:YYYY-MM-DD" or "challenge:ID" ("" for none).
    std::string sceneName() const;
    /// "daily/YYYY-MM-DD" or "challenge/ID", as the trace and the server's API name boards.
    std::string boardName() const;

    bool hasSeeds() const { return m_hasSeeds; }
    int32_t getGeneralSeed() const { return m_generalSeed; }
    int32_t getBoardSeed() const { return m_boardSeed; }
    /// False (nothing changed) unless both are seeds; a daily takes only its own date's.
    bool setSeeds(long long general, long long board);

private:
    Kind m_kind = Kind::None;
    std::string m_key;
    bool m_hasSeeds = false;
    int32_t m_generalSeed = 0;
    int32_t m_boardSeed = 0;
};
