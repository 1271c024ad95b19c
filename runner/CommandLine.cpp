/*
 * Turns the program's arguments into the run's configuration, or into one line saying what is
 * wrong with them. parse walks the arguments from left to right, looks each name up in a table to
 * learn whether it takes a value, and hands the pair to applyOption, which checks the value and
 * stores it. Rules that involve several options wait until every argument has been read, so their
 * order on the command line does not matter; defaults that depend on other options are filled in
 * there too. The first failure stops the work and leaves its message in m_error. getRankedGame is
 * meant for use after a successful parse, since it relies on those final checks.
 */
#include "CommandLine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "InputLimits.h"
#include "mygame/fever/FeverMgr.h"
#include "mygame/shell/RankedGame.h"
#include "mygame/shell/StartScene.h"
#include "qe/DecimalText.h"
#include "qe/FileUtils.h"
#include "qe/QuotedText.h"

namespace {

using qe::QuotedText;

std::string quote(const std::string& text) {
    return QuotedText::quote(text);
}

struct OptionInfo {
    const char* name;
    bool takesValue;
};

// A name listed here also needs a branch in parse or applyOption. applyOption returns true for a
// name it does not match, so an entry without a branch would be accepted and do nothing. The usage
// text is written separately and has to be kept in step by hand.
const OptionInfo OPTIONS[] = {
    {"--help", false},    {"--version", false}, {"--headless", false}, {"--mute", false},
    {"--size", true},     {"--frames", true},   {"--dt", true},        {"--time", true},
    {"--data-dir", true}, {"--assets", true},   {"--input", true},     {"--screenshot", true},
    {"--trace", true},    {"--scene", true},    {"--autoplay", false}, {"--seed-bot", true},
    {"--fast", false},    {"--frame-times", true},
    {"--record", true},   {"--replay", true},   {"--server", true},   {"--seeds", true},
    {"--name", true},
};

// Exact match only: abbreviations are not accepted. Null means the option is unknown.
const OptionInfo* findOption(const std::string& name) {
    for (const OptionInfo& option : OPTIONS) {
        if (name == option.name) {
            return &option;
        }
    }
    return nullptr;
}

// A whole decimal integer, optionally negative; no '+', no spaces, no trailing text.
template <typename Int>
bool parseInteger(const std::string& text, Int& out) {
    if (text.empty()) {
        return false;
    }
    const char* end = text.data() + text.size();
    // from_chars reports an error when the number does not fit the type of out, so the type itself
    // sets the range; for an unsigned type a minus sign is an error as well. It stops at the first
    // character that is no digit, and comparing ptr with end is what refuses "12x".
    const std::from_chars_result result = std::from_chars(text.data(), end, out);
    return result.ec == std::errc() && result.ptr == end;
}

// For "-3" out has already been written when this returns false, so a caller may use out only
// after true.
bool parseNonNegative(const std::string& text, long& out) {
    return parseInteger(text, out) && out >= 0;
}

// stat follows symbolic links, so a link to a folder counts as one. A path that cannot be examined
// gives false, just like one that does not exist.
bool isDirectory(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A file can be created at path: its folder exists and is writable, and path is not a folder.
bool isWritableFilePath(const std::string& path) {
    if (path.empty() || path.back() == '/' || isDirectory(path)) {
        return false;
    }
    // "shot.png" is checked in ".", "/shot.png" in "/" and "a/shot.png" in "a". The folder needs
    // write permission for the new entry and search permission to reach it.
    const std::size_t slash = path.find_last_of('/');
    const std::string dir =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    return isDirectory(dir) && ::access(dir.c_str(), W_OK | X_OK) == 0;
}

// A path relative to the executable's folder, e.g. "../share/quintavo" from /usr/bin; each
// leading "../" takes a folder off, so it reads /usr/share/quintavo. "" when the executable's
// folder is unknown.
std::string besideExecutable(std::string relative) {
    std::string dir = qe::FileUtils::getInstance().getExecutableDirectory();
    if (dir.empty()) {
        return std::string();
    }
    // For /bin the last slash is at 0, so the erase starts at 1 and leaves "/", where the loop
    // stops. The return then drops that slash, giving "/share/quintavo" and not a path with two
    // slashes in front.
    while (relative.compare(0, 3, "../") == 0 && dir.find('/') != std::string::npos &&
           dir != "/") {
        dir.erase(std::max<std::size_t>(dir.find_last_of('/'), 1));
        relative.erase(0, 3);
    }
    return (dir == "/" ? "" : dir) + "/" + relative;
}

// The installed game keeps its resources at a fixed place relative to its executable
// (bin/../share/quintavo), so an installed tree runs from anywhere without options; a build
// tree uses the source tree's folder.
std::string defaultAssetsDir() {
    const std::string installed = besideExecutable(QUINTAVO_INSTALLED_RESOURCES);
    // The folder has to exist before it is preferred, which is how a build tree ends up with the
    // path compiled in.
    return !installed.empty() && isDirectory(installed) ? installed : QUINTAVO_RESOURCE_DIR;
}

// The window's icon: the installed one, else the source tree's.
std::string defaultIconPath() {
    const std::string installed = besideExecutable(QUINTAVO_INSTALLED_ICON);
    return !installed.empty() && ::access(installed.c_str(), R_OK) == 0 ? installed
                                                                        : QUINTAVO_SOURCE_ICON;
}

// http:// or https://, a host, an optional port, and nothing after the host but slashes.
bool isServerUrl(const std::string& url) {
    std::size_t at = 0;
    if (url.compare(0, 7, "http://") == 0) {
        at = 7;
    } else if (url.compare(0, 8, "https://") == 0) {
        at = 8;
    } else {
        return false;
    }
    std::string rest = url.substr(at);
    while (!rest.empty() && rest.back() == '/') {
        rest.pop_back();
    }
    const std::size_t colon = rest.find(':');
    const std::string host = rest.substr(0, colon);
    if (host.empty() || host.size() > 253) {
        return false;
    }
    // Letters, digits, dots and hyphens only, so a user name before '@' and a bracketed IPv6
    // address are refused.
    for (const char c : host) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '.' || c == '-';
        if (!ok) {
            return false;
        }
    }
    if (colon == std::string::npos) {
        return true;
    }
    int port = 0;
    return parseInteger(rest.substr(colon + 1), port) && port >= 1 && port <= 65535;
}

// Exactly `width` digits at text[pos...].
bool digitsAt(const std::string& text, std::size_t pos, std::size_t width, int& out) {
    // The position is checked against the length for each digit, so a text that is too short gives
    // false and is not read past its end. Callers ask for two or four digits, which cannot
    // overflow an int.
    out = 0;
    for (std::size_t i = pos; i < pos + width; ++i) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9') {
            return false;
        }
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

// Reads fixed columns, so each field needs its leading zeros: 2024-3-5T9:00 is refused. The zone's
// offset is kept beside the date and time; the hour and minute are passed on as written, not
// shifted by it.
bool CommandLine::parseTime(const std::string& text, qe::LocalTime& out) {
    // YYYY-MM-DDTHH:MM, then nothing (a time without a zone is taken as UTC's), Z, or the
    // zone's offset +HH:MM / -HH:MM
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    // The length is tested first, which makes the fixed indexes that follow valid. At exactly 16
    // characters the zone taken below is empty.
    if (text.size() < 16 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || !digitsAt(text, 0, 4, year) || !digitsAt(text, 5, 2, month) ||
        !digitsAt(text, 8, 2, day) || !digitsAt(text, 11, 2, hour) ||
        !digitsAt(text, 14, 2, minute)) {
        return false;
    }
    int offset = 0;
    const std::string zone = text.substr(16);
    if (zone == "Z") {
        offset = 0;
    } else if (!zone.empty()) {
        int zoneHours = 0, zoneMinutes = 0;
        if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':' ||
            !digitsAt(zone, 1, 2, zoneHours) || !digitsAt(zone, 4, 2, zoneMinutes) ||
            zoneMinutes > 59) {
            return false;
        }
        // In minutes, with the sign applied to the whole: "-05:30" gives -(5 * 60 + 30) = -330.
        // The zone's hours have no check of their own; the limit on the total bounds them.
        offset = (zoneHours * 60 + zoneMinutes) * (zone[0] == '-' ? -1 : 1);
        if (offset < -qe::LocalTime::MAX_UTC_OFFSET || offset > qe::LocalTime::MAX_UTC_OFFSET) {
            return false;
        }
    }
    if (!qe::LocalTime::fromDate(year, month, day, hour, minute, out)) {
        return false;
    }
    out.utcOffset = offset;
    return true;
}

bool CommandLine::isScreenSize(int width, int height) {
    return width >= 1 && height >= 1 && width <= MAX_SCREEN_SIDE && height <= MAX_SCREEN_SIDE;
}

// The same range as a replay's dt lines, so a zero or negative step, NaN and infinity are refused.
bool CommandLine::isFrameTime(double seconds) {
    return std::isfinite(seconds) && seconds > 0.0 && seconds <= 1.0;
}

// Works on a local copy, so out is untouched when the scene is not a ranked game. The result of
// setSeeds is not looked at because checkAfterParsing has already refused seeds that do not belong
// to the game.
bool CommandLine::getRankedGame(RankedGame& out) const {
    RankedGame game;
    if (!RankedGame::parse(m_scene, game)) {
        return false;
    }
    if (m_seedsGiven) {
        game.setSeeds(m_seeds[0], m_seeds[1]);
    }
    out = game;
    return true;
}

// Returns false so that a checker can store the message and give up in one statement.
bool CommandLine::fail(const std::string& message) {
    // What was given is quoted in it (QuotedText), so it stays one line.
    m_error = message;
    return false;
}

// --help and --version return as soon as they are reached: an error before them still wins, while
// arguments after them are not looked at and the final checks are skipped. When an option with a
// value is repeated the last one holds, except --screenshot, which adds to a list.
CommandLine::Outcome CommandLine::parse(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string name = arg;
        std::string value;
        bool hasInlineValue = false;
        const std::size_t equals = arg.find('=');
        // Splits at the first '=', so a value may contain more of them: "--input=a=b" names the
        // file "a=b". The flag tells an empty value, as in "--input=", from none at all; the
        // option's own check then deals with the empty text.
        if (arg.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
            hasInlineValue = true;
        }
        const OptionInfo* option = findOption(name);
        if (option == nullptr) {
            fail(arg.compare(0, 1, "-") == 0
                     ? "unknown option " + quote(name) + " (see --help)"
                     : "unexpected argument " + quote(arg) + " (see --help)");
            return Outcome::Error;
        }
        if (!option->takesValue) {
            if (hasInlineValue) {
                fail(name + " takes no value");
                return Outcome::Error;
            }
        } else if (!hasInlineValue) {
            if (i + 1 >= args.size()) {
                fail(name + " needs a value (see --help)");
                return Outcome::Error;
            }
            // The next argument is taken whatever it looks like. "--frames -5" therefore reaches
            // the range check and gets its message, and in "--input --mute" the second word is the
            // file's name.
            value = args[++i];
        }
        if (name == "--help") {
            return Outcome::Help;
        }
        if (name == "--version") {
            return Outcome::Version;
        }
        if (!applyOption(name, value)) {
            return Outcome::Error;
        }
    }
    if (!checkAfterParsing()) {
        return Outcome::Error;
    }
    return Outcome::Run;
}

// Takes names already found in OPTIONS. Checks here concern one value by itself; anything that
// depends on another option belongs in checkAfterParsing, because that option may still be to
// come.
bool CommandLine::applyOption(const std::string& name, const std::string& value) {
    if (name == "--headless") {
        m_config.headless = true;
    } else if (name == "--mute") {
        m_config.mute = true;
    } else if (name == "--fast") {
        m_config.fast = true;
    } else if (name == "--frame-times") {
        // The file is written at the end of the run, so a bad path is reported now and not after
        // all the frames have been played.
        if (!isWritableFilePath(value)) {
            return fail("--frame-times: cannot write " + quote(value));
        }
        m_frameTimesPath = value;
    } else if (name == "--autoplay") {
        m_autoplay = true;
    } else if (name == "--seed-bot") {
        // Remembered apart from the seed, since the value alone cannot show whether it was given;
        // checkReplayOptions needs to know. The flags for size, frame time, local time and seeds
        // serve the same end.
        m_botSeedGiven = true;
        if (!parseInteger(value, m_botSeed)) {
            return fail("--seed-bot: expected a whole number from 0 to 4294967295, got " +
                        quote(value));
        }
    } else if (name == "--size") {
        const std::size_t x = value.find('x');
        int width = 0;
        int height = 0;
        // "540x960" gives 540 and 960. The split is at the first lower-case x, so "540x960x2"
        // leaves "960x2" for the height, which is not a whole number.
        if (x == std::string::npos || !parseInteger(value.substr(0, x), width) ||
            !parseInteger(value.substr(x + 1), height) || !isScreenSize(width, height)) {
            return fail("--size: expected WxH with whole numbers from 1 to " +
                        std::to_string(MAX_SCREEN_SIDE) + ", got " + quote(value));
        }
        m_config.width = width;
        m_config.height = height;
        m_config.sizeGiven = true;
    } else if (name == "--frames") {
        if (!parseNonNegative(value, m_config.frames)) {
            return fail("--frames: expected a whole number of frames (0 or more), got " +
                        quote(value));
        }
    } else if (name == "--dt") {
        double dt = 0.0;
        if (!qe::DecimalText::parse(value, dt) || !isFrameTime(dt)) {
            return fail("--dt: expected seconds per frame, more than 0 and at most 1, got " +
                        quote(value));
        }
        m_config.fixedDt = dt;
        m_dtGiven = true;
    } else if (name == "--time") {
        if (!parseTime(value, m_time)) {
            return fail("--time: expected a real date and time as YYYY-MM-DDTHH:MM, got " +
                        quote(value));
        }
        m_hasTime = true;
    } else if (name == "--data-dir") {
        if (value.empty()) {
            return fail("--data-dir: expected a folder");
        }
        // A folder that does not exist yet is made at start-up; anything else there is no place
        // for the settings.
        if (::access(value.c_str(), F_OK) == 0 && !isDirectory(value)) {
            return fail("--data-dir: " + quote(value) + " is not a folder");
        }
        m_config.dataDir = value;
    } else if (name == "--assets") {
        if (!isDirectory(value)) {
            return fail("--assets: " + quote(value) + " is not a folder");
        }
        m_config.assetsDir = value;
    } else if (name == "--input") {
        if (value.empty()) {
            return fail("--input: expected a file");
        }
        m_inputPath = value;
    } else if (name == "--screenshot") {
        // The first colon ends the frame number, so the path may hold others: "10:/tmp/a:b.png"
        // saves frame 10 to /tmp/a:b.png. Whether that frame is drawn at all is checked once
        // --frames is known.
        const std::size_t colon = value.find(':');
        long frame = 0;
        if (colon == std::string::npos || !parseNonNegative(value.substr(0, colon), frame) ||
            colon + 1 == value.size()) {
            return fail("--screenshot: expected FRAME:PATH, got " + quote(value));
        }
        const std::string path = value.substr(colon + 1);
        if (!isWritableFilePath(path)) {
            return fail("--screenshot: cannot write " + quote(path));
        }
        m_config.screenshots.push_back({frame, path});
    } else if (name == "--trace") {
        if (value.empty()) {
            return fail("--trace: expected a file or '-'");
        }
        if (value != "-" && !isWritableFilePath(value)) {
            return fail("--trace: cannot write " + quote(value));
        }
        m_config.tracePath = value;
    } else if (name == "--record" || name == "--replay") {
        return applyReplayOption(name, value);
    } else if (name == "--server") {
        if (!isServerUrl(value)) {
            return fail("--server: expected http://HOST[:PORT] or https://HOST[:PORT], got " +
                        quote(value));
        }
        m_serverUrl = value;
        while (!m_serverUrl.empty() && m_serverUrl.back() == '/') {
            m_serverUrl.pop_back();
        }
    } else if (name == "--seeds") {
        const std::size_t comma = value.find(',');
        // Read into a wide type so that a number too big for a seed still parses and isSeed can
        // judge it. Narrowing to 32 bits comes after that check. Whether the seeds suit the scene
        // is settled in checkAfterParsing.
        long long general = 0;
        long long board = 0;
        if (comma == std::string::npos || !parseInteger(value.substr(0, comma), general) ||
            !parseInteger(value.substr(comma + 1), board) || !RankedGame::isSeed(general) ||
            !RankedGame::isSeed(board)) {
            return fail("--seeds: expected GENERAL,BOARD, whole numbers from 1 to 2147483646, got " +
                        quote(value));
        }
        m_seeds[0] = int32_t(general);
        m_seeds[1] = int32_t(board);
        m_seedsGiven = true;
    } else if (name == "--name") {
        if (!RankedGame::isPlayerName(value)) {
            return fail("--name: expected 1 to 20 letters, digits, spaces, '-', '_' or '.', got " +
                        quote(value));
        }
        m_playerName = RankedGame::trimmedName(value);
    } else if (name == "--scene") {
        // Parsed only to check the value; what is kept is the text, which the ranked-game code
        // parses again later. A value that looks like a ranked game but does not parse gets the
        // message describing that form.
        StartScene scene;
        if (!StartScene::parse(value, scene)) {
            if (RankedGame::looksRanked(value)) {
                return fail("--scene: expected a ranked game daily:YYYY-MM-DD (a real date) or "
                            "challenge:ID (1-32 letters and digits), got " + quote(value));
            }
            return fail("--scene: expected " + StartScene::expected() + ", got " + quote(value));
        }
        m_scene = value;
    }
    return true;
}

bool CommandLine::applyReplayOption(const std::string& name, const std::string& value) {
    if (name == "--record") {
        if (!isWritableFilePath(value)) {
            return fail("--record: cannot write " + quote(value));
        }
        m_recordPath = value;
    } else {
        // Only an empty path is refused here; a file that is missing or cannot be read is not
        // noticed at this point.
        if (value.empty()) {
            return fail("--replay: expected a file");
        }
        m_replayPath = value;
    }
    return true;
}

// A replay brings its own size, scene, local time, frame times and input.
bool CommandLine::checkReplayOptions() {
    if (m_replayPath.empty()) {
        return true;
    }
    // Names the first option in this order that was given, so one message comes out even when
    // several clash. An empty path or scene means not given, because empty values were refused
    // earlier. Options such as --data-dir, --server and --name are not in the list and may go with
    // a replay.
    const char* conflict = !m_recordPath.empty()  ? "--record"
                           : !m_inputPath.empty() ? "--input"
                           : m_autoplay           ? "--autoplay"
                           : m_botSeedGiven       ? "--seed-bot"
                           : m_config.sizeGiven   ? "--size"
                           : m_dtGiven            ? "--dt"
                           : m_hasTime            ? "--time"
                           : !m_scene.empty()     ? "--scene"
                           : m_seedsGiven         ? "--seeds"
                                                  : nullptr;
    if (conflict != nullptr) {
        return fail(std::string(conflict) +
                    " cannot be used with --replay: the replay file fixes what it would");
    }
    return true;
}

// Runs once after the last argument and is skipped when any argument failed. The replay conflicts
// come first, so the checks below them see a combination of options that is allowed.
bool CommandLine::checkAfterParsing() {
    if (!checkReplayOptions()) {
        return false;
    }
    RankedGame ranked;
    const bool isRanked = RankedGame::parse(m_scene, ranked);
    // setSeeds is reached only for a ranked game with seeds given, and it also stores them in the
    // local game. That is why the next check finds seeds present and lets "--scene challenge:ID
    // --seeds 5,9" through without a server.
    if (m_seedsGiven && (!isRanked || !ranked.setSeeds(m_seeds[0], m_seeds[1]))) {
        return fail(isRanked ? "--seeds are not those of " + m_scene
                             : std::string("--seeds go with --scene challenge:ID"));
    }
    if (isRanked && !ranked.hasSeeds() && m_serverUrl.empty()) {
        return fail("--scene " + m_scene +
                    " needs --server URL: a challenge's board comes from the score server");
    }
    if (m_config.assetsDir.empty()) {
        m_config.assetsDir = defaultAssetsDir();
    }
    // These describe the window on the desktop, so a headless run leaves them unset.
    if (!m_config.headless) {
        m_config.desktopId = QUINTAVO_APP_ID;
        m_config.iconPath = defaultIconPath();
    }
    // A frame time given with --dt is kept. A windowed run without one is left as it was, which
    // means the wall clock.
    if (m_config.headless && !m_dtGiven) {
        m_config.fixedDt = 1.0 / 60.0;
    }
    // A negative count means --frames was not given, as the option itself refuses one. Frames
    // count from 0, so --frames 10 draws 0 to 9: a screenshot of frame 9 passes and one of frame
    // 10 is refused. With --frames 0 no screenshot is possible.
    if (m_config.frames >= 0) {
        for (const qe::AppConfig::Screenshot& shot : m_config.screenshots) {
            if (shot.frame >= m_config.frames) {
                return fail("--screenshot: frame " + std::to_string(shot.frame) +
                            " is never drawn with --frames " + std::to_string(m_config.frames));
            }
        }
    }
    return true;
}

std::string CommandLine::version() {
    return std::string("quintavo ") + QUINTAVO_VERSION;
}

// The limits are put in from the constants the parsers use, so those numbers follow a change by
// themselves; the shifts turn bytes into whole MiB (20 bits) and KiB (10 bits), rounding down. The
// other defaults and ranges are plain text and must be edited along with the code.
std::string CommandLine::usage() {
    return "usage: quintavo [options]\n"
           "\n"
           "Plays Quintavo in a window, or headless for tests, replays and screenshots.\n"
           "\n"
           "  --help                   this text, then exit\n"
           "  --version                the version, then exit\n"
           "  --headless               no window and no display: offscreen GL, no audio\n"
           "                           device unless SDL_AUDIODRIVER names one\n"
           "  --size WxH               screen size in pixels (default 540x960; windowed:\n"
           "                           scaled down to fit the display, or the last run's)\n"
           "  --frames N               run N frames, then quit with status 0\n"
           "  --dt S                   fixed frame time in seconds (headless default 1/60;\n"
           "                           windowed default: the wall clock)\n"
           "  --time YYYY-MM-DDTHH:MM  the local time the game reads for its random seeds,\n"
           "                           then its zone's offset (+HH:MM, -HH:MM; default Z:\n"
           "                           UTC), which dates the daily board\n"
           "  --data-dir DIR           where the settings are stored\n"
           "  --assets DIR             the resource folder (default: the installed one, else\n"
           "                           the source tree's)\n"
           "  --input FILE             replay the events of an input script\n"
           "  --screenshot FRAME:PATH  save frame FRAME as a PNG after drawing it (repeatable)\n"
           "  --trace FILE             write the JSON Lines trace to FILE ('-' = stdout)\n"
           "  --mute                   start with the audio muted (settings unchanged)\n"
           "  --scene NAME             start on menu, game, tutorial or end:SCORE:BEST\n"
           "                           instead of the splash (scores 0 to " +
           std::to_string(FeverMgr::MAX_SCORE) +
           "); an\n"
           "                           end screen plays on a throw-away copy of the\n"
           "                           settings and top ten, leaving the stored ones alone;\n"
           "                           or play a ranked game:\n"
           "                           daily:YYYY-MM-DD (that day's board) or challenge:ID\n"
           "                           (the board of the server's game ID; needs --server)\n"
           "  --server URL             the score server (http://HOST:PORT): a challenge's\n"
           "                           board comes from it, ranked games go to it\n"
           "  --seeds GENERAL,BOARD    a challenge's two seeds, known already (no --server\n"
           "                           needed to play it)\n"
           "  --name N                 the player's name on the server's boards\n"
           "  --autoplay               a bot plays: chains on the board, play on the menu,\n"
           "                           replay on the end screen, through real touches\n"
           "  --seed-bot N             the bot's own random seed (default 1)\n"
           "  --fast                   draw only the frames --screenshot asks for (the\n"
           "                           trace stays the same)\n"
           "  --frame-times FILE       write the wall-clock time of every frame (ms, one a\n"
           "                           line) to FILE at the end, for benchmarks\n"
           "  --record FILE            write a replay of this run to FILE as it goes: the\n"
           "                           size, local time, scene and settings at start, then\n"
           "                           each frame's input, focus changes and frame time\n"
           "  --replay FILE            play a replay file (plain or gzip) back, headless or\n"
           "                           in a window: the same trace and screenshots as the\n"
           "                           recorded run; its settings go to --data-dir (default:\n"
           "                           a temporary folder); not with --size, --time, --dt,\n"
           "                           --scene, --input, --autoplay, --seed-bot, --record\n"
           "\n"
           "Replay files: the input-script lines (FRAME began|moved|ended|cancelled|key|\n"
           "drag ...) after a header (quintavo-replay 1, size W H, time DAY HOUR MINUTE\n"
           "[YEAR MONTH DAY], scene NAME, seeds GENERAL BOARD, settings TEXT, scores TEXT),\n"
           "and the lines FRAME\n"
           "press|release CODE, FRAME focus lost|gained, FRAME background|foreground, FRAME\n"
           "time DAY HOUR MINUTE [YEAR MONTH DAY], FRAME\n"
           "autoplay CELL..., and FRAME dt S (0 < S <= 1), the last line of every frame.\n"
           "Each header line at most once. Input scripts and replays are refused (FILE:LINE,\n"
           "exit 2) past " +
           std::to_string(InputLimits::MAX_TEXT_BYTES >> 20) +
           " MiB of text (decompressed), a line of " +
           std::to_string(InputLimits::MAX_LINE_BYTES >> 10) + " KiB, frame " +
           std::to_string(InputLimits::MAX_FRAMES) + "\n(and as many frames) or " +
           std::to_string(InputLimits::MAX_TOUCHES_PER_FRAME) +
           " touches in one frame.\n"
           "A window (not --headless) keeps the replays of its last three runs without being\n"
           "asked, in the data folder (--data-dir, else ~/.local/share/Quintavo/Quintavo/):\n"
           "replay-1.txt.gz is the last run, replay-2.txt.gz and replay-3.txt.gz the ones\n"
           "before, replay-0.txt the run going on. Headless runs record only with --record.\n"
           "\n"
           "Keys: Escape or Backspace = back, '+' or '=' = faster, '0' = normal speed,\n"
           "F11 or Alt+Enter = fullscreen.\n"
           "Bad input exits with status 2.\n";
}
