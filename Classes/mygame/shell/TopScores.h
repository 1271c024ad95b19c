#pragma once

#include <string>
#include <vector>

/// The player's own leaderboard: the ten best scores of finished games with their dates, kept
/// in scores.txt beside the settings file.
///
/// The file is replaced atomically (written to a temporary file, synced, renamed over the old
/// one) each time a score enters the list, so a crash leaves either the old list or the new
/// one. A damaged or unreadable file is set aside as scores.txt.corrupt-N and the list starts
/// empty; when it cannot be set aside the list is kept in memory only, so the bad file is never
/// overwritten.
class TopScores {
public:
    static constexpr int SIZE = 10;
    static constexpr const char* FILE_NAME = "scores.txt";

    struct Entry {
        int score = 0;
        /// YYYY-MM-DD
        std::string date;
        bool operator==(const Entry& other) const { return score == other.score && date == other.date; }
    };

    static TopScores& getInstance();

    /// The list, best first (equal scores: the earlier one first). Loads the file beside the
    /// settings the first time, and again when the settings moved to another folder.
    const std::vector<Entry>& entries();
    /// Adds a finished game's score dated today (LocalTime); returns its place (1-10) when it
    /// entered the list (the file is rewritten then), 0 otherwise.
    int add(int score);
    /// The same with a given date (YYYY-MM-DD).
    int add(int score, const std::string& date);
    /// The place (1-10) of the score that entered the list last since it was loaded, 0 when
    /// none did. A later score that enters above it is the newest then.
    int newestPlace();

    /// The file's text for a list, and the list of a file's text (false when it is not one).
    static std::string serialize(const std::vector<Entry>& list);
    static bool parse(const std::string& text, std::vector<Entry>& out);
    /// The file the list lives in now ("" without a settings file).
    std::string filePath() const;

private:
    TopScores() = default;
    void load();
    void save();

    std::vector<Entry> list;
    /// The index of the newest entry in list, -1 for none.
    int newest = -1;
    /// The path the list was loaded from.
    std::string loadedFrom;
    bool loaded = false;
    bool writesBlocked = false;
};
