#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mygame/shell/RankedGame.h"
#include "qe/Application.h"
#include "qe/LocalTime.h"

/// The `quintavo` command line: every option of the desktop executable, parsed into the
/// engine's AppConfig plus what only the game and the host need (start screen, input script,
/// fixed local time).
class CommandLine {
public:
    enum class Outcome {
        Run,      ///< start the game with the parsed options
        Help,     ///< print usage() and exit 0
        Version,  ///< print version() and exit 0
        Error,    ///< print getError() on stderr and exit 2
    };

    /// Parses the arguments after the program name. Options are taken in order; the first
    /// error stops parsing. Both "--opt value" and "--opt=value" are accepted.
    Outcome parse(const std::vector<std::string>& args);

    const qe::AppConfig& getConfig() const { return m_config; }
    /// "" for the splash, else "menu", "game", "tutorial" or "end:SCORE:BEST".
    const std::string& getScene() const { return m_scene; }
    /// The input script to replay ("" for none).
    const std::string& getInputPath() const { return m_inputPath; }
    /// --autoplay: the bot plays, drawing from its own source seeded with getBotSeed().
    bool isAutoplay() const { return m_autoplay; }
    uint32_t getBotSeed() const { return m_botSeed; }
    /// --frame-times: where the frames' wall-clock times go ("" for nowhere).
    const std::string& getFrameTimesPath() const { return m_frameTimesPath; }
    /// --record: where this run's replay goes ("" for nowhere but the kept ones).
    const std::string& getRecordPath() const { return m_recordPath; }
    /// --replay: the replay file to play back ("" for none).
    const std::string& getReplayPath() const { return m_replayPath; }
    /// --server: the score server's address, without a trailing slash ("" for none).
    const std::string& getServerUrl() const { return m_serverUrl; }
    /// --name: the player's name on the boards, trimmed ("" for none).
    const std::string& getPlayerName() const { return m_playerName; }
    /// --seeds: a ranked start scene's seeds given on the command line (general, board).
    bool hasSeeds() const { return m_seedsGiven; }
    int32_t getGeneralSeed() const { return m_seeds[0]; }
    int32_t getBoardSeed() const { return m_seeds[1]; }
    /// The ranked game of --scene, with the --seeds given or its date's; false when the scene
    /// is not a ranked game.
    bool getRankedGame(RankedGame& out) const;
    bool hasFixedTime() const { return m_hasTime; }
    const qe::LocalTime& getFixedTime() const { return m_time; }
    /// One line, without the program name or a line feed.
    const std::string& getError() const { return m_error; }

    static std::string usage();
    static std::string version();

    /// "YYYY-MM-DDTHH:MM" with a real calendar date to the local time the game reads.
    static bool parseTime(const std::string& text, qe::LocalTime& out);

    // The checks a replay's header and frames share with the options that do the same.
    static constexpr int MAX_SCREEN_SIDE = 16384;
    /// A screen size in pixels, each side from 1 to MAX_SCREEN_SIDE (--size, a replay's size).
    static bool isScreenSize(int width, int height);
    /// A frame's time in seconds: more than 0 and at most 1 (--dt, a replay's dt lines).
    static bool isFrameTime(double seconds);

private:
    bool fail(const std::string& message);
    bool applyOption(const std::string& name, const std::string& value);
    bool checkAfterParsing();
    bool applyReplayOption(const std::string& name, const std::string& value);
    bool checkReplayOptions();

    qe::AppConfig m_config;
    bool m_dtGiven = false;
    std::string m_scene;
    std::string m_inputPath;
    bool m_autoplay = false;
    uint32_t m_botSeed = 1;
    bool m_botSeedGiven = false;
    std::string m_recordPath;
    std::string m_replayPath;
    std::string m_frameTimesPath;
    std::string m_serverUrl;
    std::string m_playerName;
    int32_t m_seeds[2] = {0, 0};
    bool m_seedsGiven = false;
    bool m_hasTime = false;
    qe::LocalTime m_time;
    std::string m_error;
};
