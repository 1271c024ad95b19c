#pragma once

#include <cstdint>
#include <string>

#include "mygame/shell/RankedGame.h"

/// The screen a run starts on instead of the splash, as `--scene NAME` and a replay's `scene`
/// line name it. One reader for both, so that a name one accepts the other accepts too; each
/// form of name is one entry of the table in StartScene.cpp.
class StartScene {
public:
    enum class Kind { Splash, Menu, Game, Tutorial, End, Ranked };

    /// What the names may be, for messages: "menu, game, tutorial or end:SCORE:BEST ...".
    static std::string expected();

    /// Reads a name; false (out unchanged) when it is none of the forms or out of range.
    static bool parse(const std::string& name, StartScene& out);

    Kind kind = Kind::Splash;
    int32_t score = 0;  ///< End: the finished game's score, 0 to FeverMgr::MAX_SCORE
    int32_t best = 0;   ///< End: its best score, 0 to FeverMgr::MAX_SCORE
    /// Ranked: daily:YYYY-MM-DD (its seeds set) or challenge:ID (its seeds still to come).
    RankedGame ranked;

    /// A screen started this way has earned nothing: the run keeps the player's stored
    /// progress out of its reach (the end screen would add its score to the experience and the
    /// top ten).
    bool earnsNothing() const { return kind == Kind::End; }
};
