#pragma once

#include <string>

/// The cheap checks of a submitted game, before anything plays it: the claim, the replay's
/// header and frames (the runner's replay reader), a ranked scene with its seeds, frame times and
/// the frame count within what a game can take. Untrusted bytes meet only this and the replay
/// reader; what comes out is values or an HTTP status with one line.
class Submission {
public:
    /// status 0 when the game may be queued; else 400 (not a replay, a bad claim) or 422 (a
    /// replay, but not of a ranked game that can be), with reason.
    struct Result {
        int status = 0;
        std::string reason;
        std::string board;  ///< "daily/YYYY-MM-DD" or "challenge/ID"
        std::string challenged;  ///< the challenged game's id, for a challenge
        long long claimed = 0;
        long long seedGeneral = 0;
        long long seedBoard = 0;
        unsigned long frames = 0;
    };

    /// text is the replay as it arrived, decompressed; claim the X-Quintavo-Score header.
    static Result check(const std::string& text, const std::string& claim);

    /// "daily:YYYY-MM-DD" (a calendar date) or "challenge:ID" (1 to 32 of [A-Za-z0-9]) as a
    /// board name "daily/..." or "challenge/..."; false for anything else.
    static bool boardOfScene(const std::string& scene, std::string& board);
    /// A board's name as the API takes it: "daily/YYYY-MM-DD" or "challenge/ID".
    static bool isBoardName(const std::string& board);
    /// A game's id as the server makes them: 1 to 32 of [A-Za-z0-9].
    static bool isGameId(const std::string& id);
};
