/*
 * Reads and writes the text form of a recorded run: a version line, header lines, then numbered
 * frame lines, each frame closed by its 'dt' line. parse() feeds the lines one at a time to
 * Parser, which fills the header, the frame times and, through add(), a compact store of actions;
 * getAction() unpacks them again. The write functions append the same lines to a buffer the caller
 * owns, so each format rule lives twice, in a reader and in a writer, and the two must change
 * together. A text that fails anywhere leaves the object empty.
 */
#include "ReplayFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "CommandLine.h"
#include "InputLimits.h"
#include "TextLines.h"
#include "mygame/shell/RankedGame.h"
#include "mygame/shell/StartScene.h"
#include "qe/DecimalText.h"
#include "qe/QuotedText.h"

namespace {

using Kind = qe::InputQueue::Kind;
using ActionKind = ReplayFile::ActionKind;

const char* const MAGIC = "quintavo-replay";
// Header lines that hold a file of the data folder as it was at start, taken as they stand.
struct DataFileLine {
    // Both the line's first word in the file and the name used in error messages.
    const char* word;
    bool ReplayFile::Header::*present;
    std::string ReplayFile::Header::*bytes;
};
// The order counts: readSettings takes entry 0 and readScores entry 1, and writeHeader writes the
// lines in this order.
const DataFileLine DATA_FILE_LINES[] = {
    {"settings", &ReplayFile::Header::hasSettings, &ReplayFile::Header::settings},
    {"scores", &ReplayFile::Header::hasScores, &ReplayFile::Header::scores},
};
// One more than the highest cell number: parseAutoplay takes 0 to 48, and its message spells that
// 48 out.
constexpr int CELL_COUNT = 49;

// Numbers are written straight into the line being built: a frame's lines cost no allocation
// once the buffer has grown.
template <typename Int>
void appendNumber(std::string& out, Int value) {
    // The longest 64-bit number has 20 characters, sign included, so to_chars cannot run out of
    // room and its error code needs no look.
    char buffer[24];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// The shortest text that reads back as the same number (the same value always gives the same
// bytes, whatever the locale).
void appendShortest(std::string& out, double value) {
    out += qe::DecimalText::format(value);
}

void appendShortest(std::string& out, float value) {
    const std::string text = qe::DecimalText::format(value);
    // Coordinates are read as a double and then narrowed; in the rare case where that does
    // not give the float back, the double's own text does.
    double reread = 0.0;
    qe::DecimalText::parse(text, reread);
    if (float(reread) == value) {
        out += text;
    } else {
        // A double holds any float exactly, so this text, read as a double and narrowed, gives the
        // float back.
        appendShortest(out, double(value));
    }
}

// Accepts a number only when it takes up the whole text, so "", "12x", "+5" and a value too large
// for the type all fail. After a false, out may still have been written ("12x" leaves 12 there),
// so callers must not go on with it.
template <typename Number>
bool parseNumber(const std::string& text, Number& out) {
    const char* end = text.data() + text.size();
    const std::from_chars_result result = std::from_chars(text.data(), end, out);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

bool parseNumber(const std::string& text, double& out) {
    return qe::DecimalText::parse(text, out);
}

// Looks at the first character only: "12x" counts as a frame line, so that parseFrameLine can say
// what is wrong with it, while "-1" is taken for a header word.
bool isFrameNumber(const std::string& word) {
    return !word.empty() && word[0] >= '0' && word[0] <= '9';
}

const char* const HEX = "0123456789abcdef";

// The settings file's bytes on one line: '\' and control characters (line feeds too) as \xHH.
std::string escape(const std::string& bytes) {
    std::string out;
    for (const char c : bytes) {
        // Where char is signed, the bytes of UTF-8 text from 0x80 up are negative; without the
        // cast they would pass the test for control characters and index HEX wrongly. As unsigned
        // bytes they go out unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || c == '\\') {
            out += "\\x";
            out += HEX[byte >> 4];
            out += HEX[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

// Knows the lower-case digits only, the ones escape() writes; for anything else, 'A' included, it
// gives -1.
int hexDigit(char c) {
    const char* at = std::find(HEX, HEX + 16, c);
    return at == HEX + 16 ? -1 : int(at - HEX);
}

// Undoes escape(). On false, out holds the part read so far.
bool unescape(const std::string& text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // An escape takes four characters, so the last of them, at i + 3, must still lie in the
        // text: "\x0" is refused, "\x0a" gives 0 * 16 + 10, a line feed. Any other use of '\' is
        // an error, since escape() never leaves one bare.
        if (i + 3 >= text.size() || text[i + 1] != 'x' || hexDigit(text[i + 2]) < 0 ||
            hexDigit(text[i + 3]) < 0) {
            return false;
        }
        out += char(hexDigit(text[i + 2]) * 16 + hexDigit(text[i + 3]));
        // With the loop's own step this makes four, the whole escape.
        i += 3;
    }
    return true;
}

// DAY HOUR MINUTE, then the calendar date YEAR MONTH DAY where it was written (it only dates
// what the player sees, such as a score in the top ten); a date must be a real one, and DAY its
// day of the year.
bool parseTime(const std::vector<std::string>& words, std::size_t at, qe::LocalTime& time) {
    const bool withDate = words.size() == at + 6;
    if (words.size() != at + 3 && !withDate) {
        return false;
    }
    // Works on a copy, so that a refused line leaves time as it was; starting from time keeps the
    // fields the line does not name, such as the zone.
    qe::LocalTime read = time;
    if (!parseNumber(words[at], read.yearDay) || !parseNumber(words[at + 1], read.hour) ||
        !parseNumber(words[at + 2], read.minute) || read.yearDay < 0 || read.yearDay > 365 ||
        read.hour < 0 || read.hour > 23 || read.minute < 0 || read.minute > 59) {
        return false;
    }
    if (withDate) {
        int year = 0;
        int month = 0;
        int day = 0;
        qe::LocalTime dated;
        if (!parseNumber(words[at + 3], year) || !parseNumber(words[at + 4], month) ||
            !parseNumber(words[at + 5], day) ||
            !qe::LocalTime::fromDate(year, month, day, read.hour, read.minute, dated) ||
            dated.yearDay != read.yearDay) {
            return false;
        }
        // fromDate fills a fresh object that knows nothing of the zone. Header lines come in any
        // order, so a 'utc-offset' read before 'time' would be lost without this.
        dated.utcOffset = read.utcOffset;
        read = dated;
    }
    time = read;
    return true;
}

const char* const TIME_NEEDS =
    "'time' needs DAY (0-365) HOUR (0-23) MINUTE (0-59), then nothing or a real date YEAR "
    "MONTH DAY whose day of the year is DAY";

// The words of a header line after its first, or for a data file's line its text as it stands.
struct HeaderText {
    // References into the parser's line, good for the one read call only. For a data file's line
    // words is empty, and its reader uses text alone.
    const std::vector<std::string>& words;
    const std::string& text;
};

// The sides land in the header before their range is checked. That does no harm, because a false
// here makes ReplayFile::parse drop everything read.
bool readSize(const HeaderText& line, ReplayFile::Header& header, std::string& reason) {
    const std::vector<std::string>& words = line.words;
    if (words.size() != 3 || !parseNumber(words[1], header.width) ||
        !parseNumber(words[2], header.height) ||
        !CommandLine::isScreenSize(header.width, header.height)) {
        reason = "'size' needs W H, whole numbers from 1 to " +
                 std::to_string(CommandLine::MAX_SCREEN_SIDE);
        return false;
    }
    return true;
}

bool readTime(const HeaderText& line, ReplayFile::Header& header, std::string& reason) {
    if (!parseTime(line.words, 1, header.time)) {
        reason = TIME_NEEDS;
        return false;
    }
    return true;
}

// Minutes east of UTC of the zone the recording's time was read in; the line is left out at 0.
bool readUtcOffset(const HeaderText& line, ReplayFile::Header& header, std::string& reason) {
    int offset = 0;
    if (line.words.size() != 2 || !parseNumber(line.words[1], offset) ||
        offset < -qe::LocalTime::MAX_UTC_OFFSET || offset > qe::LocalTime::MAX_UTC_OFFSET) {
        reason = "'utc-offset' needs the zone's minutes east of UTC, a whole number from -" +
                 std::to_string(qe::LocalTime::MAX_UTC_OFFSET) + " to " +
                 std::to_string(qe::LocalTime::MAX_UTC_OFFSET);
        return false;
    }
    header.time.utcOffset = offset;
    return true;
}

// Once both the scene and the seeds are read: seeds belong to a ranked game only, and a daily
// board's are its date's.
bool seedsFitScene(const ReplayFile::Header& header, std::string& reason) {
    if (!header.hasSeeds || header.scene.empty()) {
        return true;
    }
    RankedGame ranked;
    if (!RankedGame::parse(header.scene, ranked)) {
        reason = "'seeds' belong to a ranked game, not to the scene " + qe::QuotedText::quote(header.scene);
        return false;
    }
    // A false means that this game's seeds are fixed and differ from the header's; the message
    // then shows both pairs.
    if (!ranked.setSeeds(header.generalSeed, header.boardSeed)) {
        reason = "the seeds " + std::to_string(header.generalSeed) + " " + std::to_string(header.boardSeed) +
                 " are not those of " + header.scene + " (" + std::to_string(ranked.getGeneralSeed()) + " " +
                 std::to_string(ranked.getBoardSeed()) + ")";
        return false;
    }
    return true;
}

bool readScene(const HeaderText& line, ReplayFile::Header& header, std::string& reason) {
    StartScene scene;
    if (line.words.size() != 2 || !StartScene::parse(line.words[1], scene)) {
        reason = "'scene' needs " + StartScene::expected();
        return false;
    }
    header.scene = line.words[1];
    return seedsFitScene(header, reason);
}

// Reads into long long and checks the range before narrowing to int32_t, so that a number too
// large is refused rather than cut down to some other seed.
bool readSeeds(const HeaderText& line, ReplayFile::Header& header, std::string& reason) {
    const std::vector<std::string>& words = line.words;
    long long general = 0;
    long long board = 0;
    if (words.size() != 3 || !parseNumber(words[1], general) || !parseNumber(words[2], board) ||
        !RankedGame::isSeed(general) || !RankedGame::isSeed(board)) {
        reason = "'seeds' needs GENERAL BOARD, whole numbers from " + std::to_string(RankedGame::MIN_SEED) +
                 " to " + std::to_string(RankedGame::MAX_SEED);
        return false;
    }
    header.hasSeeds = true;
    header.generalSeed = int32_t(general);
    header.boardSeed = int32_t(board);
    return seedsFitScene(header, reason);
}

// The member pointers in kind choose which pair of header fields to fill. The present flag is
// separate from the bytes, because a file that was there but empty must differ from one that was
// not there: "settings " followed by nothing sets hasSettings with empty text.
bool readDataFile(const DataFileLine& kind, const std::string& text, ReplayFile::Header& header,
                  std::string& reason) {
    if (!unescape(text, header.*kind.bytes)) {
        reason = std::string("'") + kind.word + "' text with a '\\' that is not \\xHH";
        return false;
    }
    header.*kind.present = true;
    return true;
}

bool readSettings(const HeaderText& line, ReplayFile::Header& header, std::string& reason) {
    return readDataFile(DATA_FILE_LINES[0], line.text, header, reason);
}

bool readScores(const HeaderText& line, ReplayFile::Header& header, std::string& reason) {
    return readDataFile(DATA_FILE_LINES[1], line.text, header, reason);
}

// The lines a header may have, each at most once, in any order before the first frame.
struct HeaderLine {
    // The place of an entry in the table is also its index in Parser's m_seen, so the two always
    // have the same size.
    const char* word;
    const char* form;  ///< for messages
    bool asItStands;   ///< its text is a data file's: '#' and spaces belong to it
    bool required;
    // Checks the line and stores it in the header; on false it has put the reason in words,
    // without file or line number.
    bool (*read)(const HeaderText& line, ReplayFile::Header& header, std::string& reason);
};

const HeaderLine HEADER_LINES[] = {
    {"size", "size W H", false, true, readSize},
    {"time", "time DAY HOUR MINUTE", false, true, readTime},
    {"utc-offset", "utc-offset MINUTES", false, false, readUtcOffset},
    {"scene", "scene NAME", false, false, readScene},
    {"seeds", "seeds GENERAL BOARD", false, false, readSeeds},
    {"settings", "settings TEXT", true, false, readSettings},
    {"scores", "scores TEXT", true, false, readScores},
};
constexpr std::size_t HEADER_LINE_COUNT = sizeof HEADER_LINES / sizeof HEADER_LINES[0];

// " DAY HOUR MINUTE YEAR MONTH DAY", or without the date when it is not the day's (a time read
// without one keeps the default date), so that what is written always reads back.
void appendTime(std::string& out, const qe::LocalTime& time) {
    qe::LocalTime dated;
    // The same test parseTime makes on reading: a date whose day of the year is not yearDay would
    // be refused there, so it must not be written.
    const bool dateFits =
        qe::LocalTime::fromDate(time.year, time.month, time.day, time.hour, time.minute, dated) &&
        dated.yearDay == time.yearDay;
    for (int part : {time.yearDay, time.hour, time.minute}) {
        out += ' ';
        appendNumber(out, part);
    }
    if (dateFits) {
        for (int part : {time.year, time.month, time.day}) {
            out += ' ';
            appendNumber(out, part);
        }
    }
}

// For touches only: writeInput deals with keys and text before it gets here, and whatever is not
// one of the three named kinds is written as cancelled.
const char* touchKindName(Kind kind) {
    switch (kind) {
        case Kind::TouchesBegan: return "began";
        case Kind::TouchesMoved: return "moved";
        case Kind::TouchesEnded: return "ended";
        default: return "cancelled";
    }
}

}  // namespace

// One pass over the text, line by line: the header first, then the frames in order.
class ReplayFile::Parser {
public:
    explicit Parser(ReplayFile& out) : m_out(out) {}

    /// One line; false with a reason (without the file and line).
    bool line(const std::string& raw, std::string& reason) {
        // Until the version line is read nothing else is accepted but blank lines and comments.
        if (!m_sawVersion) {
            return parseVersion(raw, reason);
        }
        // Data file lines are matched on the raw line, before wordsOf cuts comments and splits at
        // spaces, either of which would damage their text. The word must stand at the very start
        // of the line and be followed by a space or the end, so "settingsX" does not match.
        for (std::size_t i = 0; i < HEADER_LINE_COUNT; ++i) {
            const HeaderLine& kind = HEADER_LINES[i];
            const std::size_t n = std::strlen(kind.word);
            if (kind.asItStands && raw.compare(0, n, kind.word) == 0 &&
                (raw.size() == n || raw[n] == ' ')) {
                // Only the one space after the word is taken off. For "settings abc", n is 8 and
                // the text starts at 9; for "settings" alone or with just that space it is empty.
                std::string text = raw.size() > n + 1 ? raw.substr(n + 1) : std::string();
                // The recorder writes a carriage return as \x0d, so a bare one is an editor's
                // line ending, not part of the file.
                if (!text.empty() && text.back() == '\r') {
                    text.pop_back();
                }
                return parseHeader(i, HeaderText{{}, text}, reason);
            }
        }
        const std::vector<std::string> words = wordsOf(raw);
        if (words.empty()) {
            return true;
        }
        if (!isFrameNumber(words[0])) {
            for (std::size_t i = 0; i < HEADER_LINE_COUNT; ++i) {
                if (!HEADER_LINES[i].asItStands && words[0] == HEADER_LINES[i].word) {
                    return parseHeader(i, HeaderText{words, raw}, reason);
                }
            }
            reason = "unknown header line " + qe::QuotedText::quote(words[0]) + " (expected ";
            for (const HeaderLine& kind : HEADER_LINES) {
                reason += std::string(kind.word) + ", ";
            }
            reason += "or a frame number)";
            return false;
        }
        // The first frame line closes the header, so what is required must be there by now. The
        // test runs once, as m_inFrames is set right after it.
        if (!m_inFrames && !headerComplete(reason)) {
            return false;
        }
        m_inFrames = true;
        return parseFrameLine(words, reason);
    }

    /// At the end of the text: false with a reason when it was no whole replay.
    bool finish(std::string& reason) const {
        if (!m_sawVersion) {
            reason = std::string("not a replay file (no '") + MAGIC + "' line)";
            return false;
        }
        // A header without frames is a whole replay too, but then no frame line has had the header
        // checked, so it is done here.
        return m_inFrames || headerComplete(reason);
    }

private:
    static std::vector<std::string> wordsOf(const std::string& raw) {
        return InputScript::splitLine(InputScript::withoutComment(raw));
    }

    // Called for each line until one passes, which lets blank lines and comments stand before the
    // version. The version must match exactly; older and newer formats are refused alike.
    bool parseVersion(const std::string& raw, std::string& reason) {
        const std::vector<std::string> words = wordsOf(raw);
        if (words.empty()) {
            return true;
        }
        int version = 0;
        if (words[0] != MAGIC || words.size() != 2 || !parseNumber(words[1], version)) {
            reason = std::string("not a replay file: the first line must be '") + MAGIC + " " +
                     std::to_string(VERSION) + "'";
            return false;
        }
        if (version != VERSION) {
            reason = "a replay of format version " + qe::QuotedText::escape(words[1]) +
                     "; this build reads version " + std::to_string(VERSION);
            return false;
        }
        m_sawVersion = true;
        return true;
    }

    bool headerComplete(std::string& reason) const {
        for (std::size_t i = 0; i < HEADER_LINE_COUNT; ++i) {
            if (HEADER_LINES[i].required && !m_seen[i]) {
                reason = std::string("the header has no '") + HEADER_LINES[i].form + "' line";
                return false;
            }
        }
        // A ranked game is its seeds' game: the one needs the other.
        const Header& header = m_out.m_header;
        // Checked only now, as the two lines may come in any order and either may be missing for
        // good. seedsFitScene cannot tell a line that is missing from one still to come.
        const bool ranked = RankedGame::looksRanked(header.scene);
        if (ranked && !header.hasSeeds) {
            reason = "the ranked game " + header.scene + " has no 'seeds GENERAL BOARD' line";
            return false;
        }
        // Also the case of seeds with no 'scene' line at all, which seedsFitScene let pass.
        if (header.hasSeeds && !ranked) {
            reason = "'seeds' belong to a ranked game, and the header names none";
            return false;
        }
        return true;
    }

    bool parseHeader(std::size_t index, const HeaderText& text, std::string& reason) {
        const HeaderLine& kind = HEADER_LINES[index];
        // Header lines are recognised among the frames too, so that the message can say they come
        // too late instead of calling them unknown.
        if (m_inFrames) {
            reason = std::string("the header line '") + kind.word + "' comes after the first frame";
            return false;
        }
        if (m_seen[index]) {
            reason = std::string("a second '") + kind.word + "' line";
            return false;
        }
        m_seen[index] = true;
        return kind.read(text, m_out.m_header, reason);
    }

    bool parseFrameLine(const std::vector<std::string>& words, std::string& reason) {
        unsigned long frame = 0;
        if (!parseNumber(words[0], frame)) {
            reason = "expected a frame number (0 or more), got " + qe::QuotedText::quote(words[0]);
            return false;
        }
        // The number of 'dt' lines so far is the number of the frame being read, as each one ends
        // its frame. After "0 dt ..." it is 1: another line for frame 0 goes backwards, and one
        // for frame 2 skips frame 1; only lines for frame 1 are taken. In the message current - 1
        // cannot wrap, since a frame below current means current is at least 1.
        const unsigned long current = m_out.m_frameTimes.size();
        if (frame < current) {
            reason = "frame " + words[0] + " after frame " + std::to_string(current - 1) +
                     " ended: frames must not go backwards";
            return false;
        }
        if (frame > current) {
            reason = "frame " + words[0] + " before frame " + std::to_string(current) +
                     " has its 'dt' line: every frame needs one";
            return false;
        }
        if (words.size() < 2) {
            reason = "missing the event after the frame number";
            return false;
        }
        const std::string& what = words[1];
        if (what == "dt") {
            return parseFrameTime(words, reason);
        }
        if (what == "press" || what == "release") {
            return parseKeyEvent(frame, words, reason);
        }
        if (what == "time") {
            return parseClock(frame, words, reason);
        }
        if (what == "autoplay") {
            return parseAutoplay(frame, words, reason);
        }
        if (what == "focus" || what == "background" || what == "foreground") {
            return parseLife(frame, words, reason);
        }
        // Everything else is left to InputScript, whose lines have the same form; it also gives
        // the message for a word nobody knows.
        return parseInput(words, reason);
    }

    // Ends the current frame: pushing its time moves the expected frame number on by one. The
    // limit keeps a huge file from growing the list without end.
    bool parseFrameTime(const std::vector<std::string>& words, std::string& reason) {
        double seconds = 0.0;
        if (words.size() != 3 || !parseNumber(words[2], seconds) ||
            !CommandLine::isFrameTime(seconds)) {
            reason = "'dt' needs the frame's time in seconds, more than 0 and at most 1";
            return false;
        }
        if (m_out.m_frameTimes.size() >= InputLimits::MAX_FRAMES) {
            reason = "more than " + std::to_string(InputLimits::MAX_FRAMES) +
                     " frames, more than any run records";
            return false;
        }
        m_out.m_frameTimes.push_back(seconds);
        return true;
    }

    bool parseKeyEvent(unsigned long frame, const std::vector<std::string>& words,
                       std::string& reason) {
        Action action;
        action.frame = frame;
        // The frame is set on both, because add() hands only action.input to the store, without
        // action.frame.
        action.input.frame = frame;
        action.input.kind = words[1] == "press" ? Kind::KeyPressed : Kind::KeyReleased;
        if (words.size() != 3 || !parseNumber(words[2], action.input.keyCode) ||
            action.input.keyCode < 0) {
            reason = "'" + words[1] + "' needs one key code (0 or more)";
            return false;
        }
        m_out.add(action);
        return true;
    }

    // The time starts at word 2, after the frame number and 'time'. The line carries no zone, so
    // utcOffset stays at its default.
    bool parseClock(unsigned long frame, const std::vector<std::string>& words,
                    std::string& reason) {
        Action action;
        action.frame = frame;
        action.kind = ActionKind::Clock;
        if (!parseTime(words, 2, action.time)) {
            reason = TIME_NEEDS;
            return false;
        }
        m_out.add(action);
        return true;
    }

    bool parseAutoplay(unsigned long frame, const std::vector<std::string>& words,
                       std::string& reason) {
        Action action;
        action.frame = frame;
        action.kind = ActionKind::Autoplay;
        for (std::size_t i = 2; i < words.size(); ++i) {
            int cell = 0;
            if (!parseNumber(words[i], cell) || cell < 0 || cell >= CELL_COUNT) {
                reason = "'autoplay' needs board cells from 0 to 48, got " +
                         qe::QuotedText::quote(words[i]);
                return false;
            }
            action.cells.push_back(cell);
        }
        if (action.cells.empty()) {
            reason = "'autoplay' needs one board cell or more";
            return false;
        }
        m_out.add(action);
        return true;
    }

    // 'focus' needs a second word to tell lost from gained; the other two say it all themselves
    // and take none.
    bool parseLife(unsigned long frame, const std::vector<std::string>& words,
                   std::string& reason) {
        Action action;
        action.frame = frame;
        const std::string& what = words[1];
        if (what == "focus") {
            if (words.size() != 3 || (words[2] != "lost" && words[2] != "gained")) {
                reason = "'focus' needs 'lost' or 'gained'";
                return false;
            }
            action.kind = words[2] == "lost" ? ActionKind::FocusLost : ActionKind::FocusGained;
        } else {
            if (words.size() != 2) {
                reason = qe::QuotedText::quote(what) + " takes nothing after it";
                return false;
            }
            action.kind = what == "background" ? ActionKind::Background : ActionKind::Foreground;
        }
        m_out.add(action);
        return true;
    }

    // One line may give several events, and those of a drag belong to later frames than the line's
    // own. They are added here in file order and put in frame order by parse() at the end.
    bool parseInput(const std::vector<std::string>& words, std::string& reason) {
        std::vector<InputScript::Event> events;
        if (!InputScript::parseLine(words, events, reason)) {
            // Recognises InputScript's message by its first 13 characters, the length of "unknown
            // event", and puts in one that lists the words a replay knows. If that wording
            // changes, this test must follow.
            if (reason.compare(0, 13, "unknown event") == 0) {
                reason = "unknown line kind " + qe::QuotedText::quote(words[1]) +
                         " (expected began, moved, ended, cancelled, key, drag, text, press, "
                         "release, focus, background, foreground, time, autoplay or dt)";
            }
            return false;
        }
        // The touch count goes on from line to line over the whole file, and it must agree before
        // any event of this line is stored.
        if (!m_touches.add(events, 0, reason)) {
            return false;
        }
        for (InputScript::Event& event : events) {
            Action action;
            action.frame = event.frame;
            action.input = std::move(event);
            m_out.add(action);
        }
        return true;
    }

    ReplayFile& m_out;
    bool m_sawVersion = false;
    bool m_seen[HEADER_LINE_COUNT] = {};
    bool m_inFrames = false;
    InputScript::TouchCount m_touches;
};

// Replaces whatever the object held. On false, error names the file and line and the object is
// empty again; warnings are for texts that were read, but not to their end.
bool ReplayFile::parse(const std::string& text, const std::string& name, std::string& error,
                       std::vector<std::string>& warnings) {
    *this = ReplayFile();
    Parser parser(*this);
    TextLines lines(text, name);
    std::string line;
    std::string reason;
    int lastRead = 0;
    while (lines.next(line)) {
        // A cut line is left out even if it would parse: a frame time stopped after "0.01" of
        // "0.0167" is a valid number but the wrong one.
        if (!lines.hadLineFeed()) {
            // The recording stopped in the middle of writing this line.
            warnings.push_back(lines.at("the last line is cut off; it is left out"));
            break;
        }
        lastRead = lines.number();
        if (!parser.line(line, reason)) {
            break;
        }
    }
    // Only when every line passed: finish() must not put its own reason over an earlier one. Its
    // result shows in reason, so the return value is not needed.
    if (reason.empty() && lines.error().empty()) {
        parser.finish(reason);
    }
    if (!lines.error().empty() || !reason.empty()) {
        // A file that ends before it is a whole replay is named at its last line read.
        error = !lines.error().empty() ? lines.error()
                                       : qe::QuotedText::escape(name) + ":" +
                                             std::to_string(std::max(lastRead, 1)) + ": " + reason;
        *this = ReplayFile();
        return false;
    }
    // A drag reaches into later frames; a stable sort keeps file order within a frame.
    m_actions.sortByFrame();
    // Events of a frame without its 'dt' line have no frame to play in. With times for frames 0 to
    // 9, frames is 10, and actions from frame 10 on go. The message takes care of 0 itself, as 0 -
    // 1 would wrap in an unsigned number.
    const unsigned long frames = m_frameTimes.size();
    if (m_actions.dropFrom(frames)) {
        warnings.push_back(qe::QuotedText::escape(name) + ": the events after frame " +
                           (frames == 0 ? std::string("-1") : std::to_string(frames - 1)) +
                           ", the last whole one, are left out");
    }
    // Gives back spare memory only. The records refer to m_times and m_cells by position, so these
    // two keep their order and may still hold entries of dropped actions.
    m_actions.shrink();
    m_times.shrink_to_fit();
    m_cells.shrink_to_fit();
    m_frameTimes.shrink_to_fit();
    return true;
}

// Packs an action into one small record, with the kind as its tag. Times and cells lie in lists of
// their own, and the record's value is the place where they start; getAction() reads it back the
// same way.
void ReplayFile::add(const Action& action) {
    const auto tag = uint8_t(action.kind);
    switch (action.kind) {
        case ActionKind::Input:
            InputScript::store(action.input, m_actions, tag);
            break;
        case ActionKind::Clock:
            // The record is made before the list grows, so size() is the place the new time is
            // about to take.
            m_actions.addRecord(action.frame, tag, 0, int32_t(m_times.size()));
            m_times.push_back(action.time);
            break;
        case ActionKind::Autoplay:
            // With 3 cells stored already, cells {5, 9} give count 2 and value 3, and m_cells then
            // holds 5; getAction() takes places 3 and 4.
            m_actions.addRecord(action.frame, tag, uint16_t(action.cells.size()),
                                int32_t(m_cells.size()));
            m_cells.insert(m_cells.end(), action.cells.begin(), action.cells.end());
            break;
        default:
            // Focus and background changes carry nothing but their frame and kind.
            m_actions.addRecord(action.frame, tag, 0, 0);
            break;
    }
}

// Builds a full copy from the record. The tag must be the one add() stored, as it decides whether
// value is read as a place in m_times, in m_cells or not at all.
ReplayFile::Action ReplayFile::getAction(std::size_t i) const {
    const CompactEvents::Record& record = m_actions.record(i);
    Action action;
    action.frame = record.frame;
    action.kind = ActionKind(record.tag);
    switch (action.kind) {
        case ActionKind::Input:
            action.input = InputScript::stored(m_actions, i);
            break;
        case ActionKind::Clock:
            action.time = m_times[std::size_t(record.value)];
            break;
        case ActionKind::Autoplay: {
            const auto first = m_cells.begin() + record.value;
            action.cells.assign(first, first + record.count);
            break;
        }
        default:
            break;
    }
    return action;
}

// Unpacks the whole store at once; a caller that needs one action at a time saves the memory by
// using getAction().
std::vector<ReplayFile::Action> ReplayFile::getActions() const {
    std::vector<Action> actions;
    actions.reserve(m_actions.size());
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        actions.push_back(getAction(i));
    }
    return actions;
}

// Each line ends in a line feed, as parse() drops a last line without one. Optional lines are
// written only when there is something to say, and the reader's defaults stand for the rest.
void ReplayFile::writeHeader(std::string& out, const Header& header) {
    out += MAGIC;
    out += ' ';
    appendNumber(out, VERSION);
    out += "\nsize ";
    appendNumber(out, header.width);
    out += ' ';
    appendNumber(out, header.height);
    out += "\ntime";
    appendTime(out, header.time);
    out += '\n';
    if (header.time.utcOffset != 0) {
        out += "utc-offset ";
        appendNumber(out, header.time.utcOffset);
        out += '\n';
    }
    if (!header.scene.empty()) {
        out += "scene " + header.scene + "\n";
    }
    if (header.hasSeeds) {
        out += "seeds ";
        appendNumber(out, header.generalSeed);
        out += ' ';
        appendNumber(out, header.boardSeed);
        out += '\n';
    }
    for (const DataFileLine& kind : DATA_FILE_LINES) {
        if (header.*kind.present) {
            // The space goes out even before empty text; the reader takes off exactly one, so text
            // that begins with spaces keeps them.
            out += std::string(kind.word) + " " + escape(header.*kind.bytes) + "\n";
        }
    }
}

void ReplayFile::writeInput(std::string& out, unsigned long frame,
                            const qe::InputQueue::Item& item) {
    appendNumber(out, frame);
    // Keys go out as the single press or release with its code, which parseKeyEvent reads; text
    // and touches are read back by InputScript, so their form here must be one it knows.
    if (item.kind == Kind::KeyPressed || item.kind == Kind::KeyReleased) {
        out += item.kind == Kind::KeyPressed ? " press " : " release ";
        appendNumber(out, item.keyCode);
        out += '\n';
        return;
    }
    if (item.kind == Kind::Text) {
        out += " text ";
        out += InputScript::quoteText(item.text);
        out += '\n';
        return;
    }
    out += ' ';
    out += touchKindName(item.kind);
    // Three words for each touch: its id, then x and y in the shortest text that gives the same
    // float again.
    for (const qe::InputQueue::TouchPoint& touch : item.touches) {
        out += ' ';
        appendNumber(out, touch.id);
        out += ' ';
        appendShortest(out, touch.location.x);
        out += ' ';
        appendShortest(out, touch.location.y);
    }
    out += '\n';
}

void ReplayFile::writeClock(std::string& out, unsigned long frame, const qe::LocalTime& time) {
    appendNumber(out, frame);
    out += " time";
    appendTime(out, time);
    out += '\n';
}

// The reader refuses a line with no cells or with one outside 0 to 48, so the caller must pass at
// least one and keep to that range.
void ReplayFile::writeAutoplay(std::string& out, unsigned long frame,
                               const std::vector<int>& cells) {
    appendNumber(out, frame);
    out += " autoplay";
    for (int cell : cells) {
        out += ' ';
        appendNumber(out, cell);
    }
    out += '\n';
}

// Meant for the four focus and background kinds only: any other kind would come out as foreground.
void ReplayFile::writeLife(std::string& out, unsigned long frame, ActionKind kind) {
    appendNumber(out, frame);
    out += kind == ActionKind::FocusLost     ? " focus lost\n"
           : kind == ActionKind::FocusGained ? " focus gained\n"
           : kind == ActionKind::Background  ? " background\n"
                                             : " foreground\n";
}

// Must be the last line written for its frame, as the reader refuses any further line with that
// number. The time reads back as exactly the same double, so a replay steps by the very times that
// were recorded.
void ReplayFile::writeFrameTime(std::string& out, unsigned long frame, double seconds) {
    appendNumber(out, frame);
    out += " dt ";
    appendShortest(out, seconds);
    out += '\n';
}
