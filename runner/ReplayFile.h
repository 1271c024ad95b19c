#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CompactEvents.h"
#include "InputScript.h"
#include "qe/InputQueue.h"
#include "qe/LocalTime.h"

/// A recorded run of the game: what fixes it at the start, then frame by frame everything that
/// reached the game and the frame time it ran with. The text extends the input scripts: a
/// header, then lines that each begin with their frame number. A frame is complete once its
/// `dt` line is written, always the frame's last line.
///
///   quintavo-replay 1                 format version (the first line)
///   size W H                          the screen size in pixels the run started with
///   time DAY HOUR MINUTE [YEAR MONTH DAY]  the local time read at launch (DAY of the year,
///                                     from 0), and the date the player sees (scores' dates)
///   scene NAME                        the --scene it started on (none: the splash), also a
///                                     ranked game (daily:YYYY-MM-DD, challenge:ID)
///   seeds GENERAL BOARD               a ranked game's two random seeds (only with a ranked
///                                     scene, which needs it; a daily's are its date's)
///   settings TEXT                     the settings file's bytes at start, '\\' and control
///                                     characters as \xHH (none: there was no file)
///   scores TEXT                       the same for the top-ten file
///   FRAME began|moved|ended|cancelled ID X Y [ID X Y ...]   as in input scripts
///   FRAME key CODE | FRAME drag ...                         as in input scripts
///   FRAME press CODE | FRAME release CODE                   one key event
///   FRAME focus lost|gained           the window lost or got the keyboard focus
///   FRAME background | FRAME foreground   the window was minimised or restored
///   FRAME time DAY HOUR MINUTE [YEAR MONTH DAY]  the local time from this frame on
///   FRAME autoplay CELL [CELL ...]    the bot started dragging this chain (trace only)
///   FRAME dt S                        the frame's time in seconds (0 < S <= 1); ends the frame
///
/// Each header line comes at most once, before the first frame; `scene` takes what --scene
/// takes (StartScene) and a `time` line's date is a real one whose day of the year is DAY.
/// Frames run 0, 1, 2, ... and every line belongs to the frame whose dt line comes next; the
/// text, its lines, its frames and a frame's touches are bounded by InputLimits. This class
/// only turns text into values and values into text; reading and writing files is the
/// caller's (TextLines::read reads one within its limit).
class ReplayFile {
public:
    static constexpr int VERSION = 1;

    enum class ActionKind : uint8_t {
        Input,
        Clock,
        Autoplay,
        FocusLost,
        FocusGained,
        Background,
        Foreground
    };

    /// One thing that reached the game at the start of a frame.
    struct Action {
        unsigned long frame = 0;
        ActionKind kind = ActionKind::Input;
        InputScript::Event input;  ///< Input
        qe::LocalTime time;        ///< Clock
        std::vector<int> cells;    ///< Autoplay
    };

    struct Header {
        int width = 0;
        int height = 0;
        qe::LocalTime time;
        std::string scene;  ///< "" for the splash
        bool hasSeeds = false;  ///< a ranked game's seeds
        int32_t generalSeed = 0;
        int32_t boardSeed = 0;
        bool hasSettings = false;
        std::string settings;
        bool hasScores = false;
        std::string scores;
    };

    /// Parses replay text; name stands for the file in messages. A malformed file gives false
    /// and error "NAME:LINE: reason". A last line without its line feed (the recording was cut
    /// off) and lines of a frame that never got its dt line are left out, each with a warning.
    bool parse(const std::string& text, const std::string& name, std::string& error,
               std::vector<std::string>& warnings);

    const Header& getHeader() const { return m_header; }
    /// Ordered by frame, file order within a frame; only frames that have their time. Kept
    /// compactly (CompactEvents) and handed out one at a time.
    std::size_t getActionCount() const { return m_actions.size(); }
    unsigned long getActionFrame(std::size_t i) const { return m_actions.record(i).frame; }
    Action getAction(std::size_t i) const;
    /// All of them at once: a copy, for tests and tools.
    std::vector<Action> getActions() const;
    /// The frame time of each recorded frame, in seconds.
    const std::vector<double>& getFrameTimes() const { return m_frameTimes; }

    // Writing: each appends whole lines, line feeds included, that parse() reads back exactly.
    static void writeHeader(std::string& out, const Header& header);
    static void writeInput(std::string& out, unsigned long frame, const qe::InputQueue::Item& item);
    static void writeClock(std::string& out, unsigned long frame, const qe::LocalTime& time);
    static void writeAutoplay(std::string& out, unsigned long frame, const std::vector<int>& cells);
    /// FocusLost, FocusGained, Background or Foreground.
    static void writeLife(std::string& out, unsigned long frame, ActionKind kind);
    static void writeFrameTime(std::string& out, unsigned long frame, double seconds);

private:
    class Parser;

    void add(const Action& action);

    Header m_header;
    CompactEvents m_actions;             ///< tagged with their ActionKind
    std::vector<qe::LocalTime> m_times;  ///< of the Clock actions
    std::vector<uint8_t> m_cells;        ///< of the Autoplay actions
    std::vector<double> m_frameTimes;
};
