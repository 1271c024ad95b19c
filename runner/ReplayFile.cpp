#include "ReplayFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdio>

#include "mygame/shell/RankedGame.h"
#include "qe/DecimalText.h"

namespace {

using Kind = qe::InputQueue::Kind;
using ActionKind = ReplayFile::ActionKind;

const char* const MAGIC = "quintavo-replay";
// Header lines that hold a file of the data folder as it was at start, taken as they stand.
struct DataFileLine {
    const char* word;
    bool ReplayFile::Header::*present;
    std::string ReplayFile::Header::*bytes;
};
const DataFileLine DATA_FILE_LINES[] = {
    {"settings", &ReplayFile::Header::hasSettings, &ReplayFile::Header::settings},
    {"scores", &ReplayFile::Header::hasScores, &ReplayFile::Header::scores},
};
constexpr int CELL_COUNT = 49;

// Numbers are written straight into the line being built: a frame's lines cost no allocation
// once the buffer has grown.
template <typename Int>
void appendNumber(std::string& out, Int value) {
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
        appendShortest(out, double(value));
    }
}

template <typename Number>
bool parseNumber(const std::string& text, Number& out) {
    const char* end = text.data() + text.size();
    const std::from_chars_result result = std::from_chars(text.data(), end, out);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

bool parseNumber(const std::string& text, double& out) {
    return qe::DecimalText::parse(text, out);
}

bool isFrameNumber(const std::string& word) {
    return !word.empty() && word[0] >= '0' && word[0] <= '9';
}

const char* const HEX = "0123456789abcdef";

// The settings file's bytes on one line: '\' and control characters (line feeds too) as \xHH.
std::string escape(const std::string& bytes) {
    std::string out;
    for (const char c : bytes) {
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

int hexDigit(char c) {
    const char* at = std::find(HEX, HEX + 16, c);
    return at == HEX + 16 ? -1 : int(at - HEX);
}

bool unescape(const std::string& text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (i + 3 >= text.size() || text[i + 1] != 'x' || hexDigit(text[i + 2]) < 0 ||
            hexDigit(text[i + 3]) < 0) {
            return false;
        }
        out += char(hexDigit(text[i + 2]) * 16 + hexDigit(text[i + 3]));
        i += 3;
    }
    return true;
}

// DAY HOUR MINUTE, then the calendar date YEAR MONTH DAY where it was written (it only dates
// what the player sees, such as a score in the top ten).
bool parseTime(const std::vector<std::string>& words, std::size_t at, qe::LocalTime& time) {
    const bool withDate = words.size() == at + 6;
    if (words.size() != at + 3 && !withDate) {
        return false;
    }
    const bool clock = parseNumber(words[at], time.yearDay) && parseNumber(words[at + 1], time.hour) &&
                       parseNumber(words[at + 2], time.minute) && time.yearDay >= 0 &&
                       time.yearDay <= 365 && time.hour >= 0 && time.hour <= 23 && time.minute >= 0 &&
                       time.minute <= 59;
    if (!clock || !withDate) {
        return clock;
    }
    return parseNumber(words[at + 3], time.year) && parseNumber(words[at + 4], time.month) &&
           parseNumber(words[at + 5], time.day) && time.year >= 1 && time.year <= 9999 &&
           time.month >= 1 && time.month <= 12 && time.day >= 1 && time.day <= 31;
}

// " DAY HOUR MINUTE YEAR MONTH DAY"
void appendTime(std::string& out, const qe::LocalTime& time) {
    for (int part : {time.yearDay, time.hour, time.minute, time.year, time.month, time.day}) {
        out += ' ';
        appendNumber(out, part);
    }
}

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
    Parser(ReplayFile& out, const std::string& name) : m_out(out), m_name(name) {}

    bool line(int number, const std::string& raw, std::string& error) {
        m_line = number;
        std::string reason;
        if (!parseLine(raw, reason)) {
            error = m_name + ":" + std::to_string(number) + ": " + reason;
            return false;
        }
        return true;
    }

    bool finish(std::string& error) {
        std::string reason;
        if (!m_sawVersion) {
            reason = std::string("not a replay file (no '") + MAGIC + "' line)";
        } else if (!m_inFrames) {
            headerComplete(reason);
        }
        if (!reason.empty()) {
            error = m_name + ":" + std::to_string(std::max(m_line, 1)) + ": " + reason;
            return false;
        }
        return true;
    }

private:
    bool parseLine(const std::string& raw, std::string& reason) {
        // A data file's text is taken as it stands: it may hold '#' and spaces.
        for (const DataFileLine& kind : DATA_FILE_LINES) {
            const std::size_t n = std::strlen(kind.word);
            if (raw.compare(0, n, kind.word) == 0 && (raw.size() == n || raw[n] == ' ')) {
                std::string text = raw.size() > n + 1 ? raw.substr(n + 1) : std::string();
                // The recorder writes a carriage return as \x0d, so a bare one is an editor's
                // line ending, not part of the file.
                if (!text.empty() && text.back() == '\r') {
                    text.pop_back();
                }
                return parseDataFile(kind, text, reason);
            }
        }
        std::string line = raw;
        const std::size_t hash = line.find('#');
        if (hash != std::string::npos) {
            line.erase(hash);
        }
        const std::vector<std::string> words = InputScript::splitLine(line);
        if (words.empty()) {
            return true;
        }
        if (!m_sawVersion) {
            return parseVersion(words, reason);
        }
        if (!isFrameNumber(words[0])) {
            return parseHeader(words, reason);
        }
        if (!m_inFrames && !headerComplete(reason)) {
            return false;
        }
        m_inFrames = true;
        return parseFrameLine(words, reason);
    }

    bool parseVersion(const std::vector<std::string>& words, std::string& reason) {
        int version = 0;
        if (words[0] != MAGIC || words.size() != 2 || !parseNumber(words[1], version)) {
            reason = std::string("not a replay file: the first line must be '") + MAGIC + " " +
                     std::to_string(VERSION) + "'";
            return false;
        }
        if (version != VERSION) {
            reason = "a replay of format version " + words[1] + "; this build reads version " +
                     std::to_string(VERSION);
            return false;
        }
        m_sawVersion = true;
        return true;
    }

    bool headerComplete(std::string& reason) const {
        if (!m_sawSize) {
            reason = "the header has no 'size W H' line";
        } else if (!m_sawTime) {
            reason = "the header has no 'time DAY HOUR MINUTE' line";
        } else if (RankedGame::looksRanked(m_out.m_header.scene) && !m_out.m_header.hasSeeds) {
            reason = "the ranked game '" + m_out.m_header.scene +
                     "' has no 'seeds GENERAL BOARD' line";
            return false;
        } else if (m_out.m_header.hasSeeds && !RankedGame::looksRanked(m_out.m_header.scene)) {
            reason = "'seeds' belong to a ranked game, and the header names none";
            return false;
        }
        return m_sawSize && m_sawTime;
    }

    bool headerLineAllowed(const std::string& what, std::string& reason) const {
        if (m_inFrames) {
            reason = "the header line '" + what + "' comes after the first frame";
            return false;
        }
        return true;
    }

    bool parseDataFile(const DataFileLine& kind, const std::string& text, std::string& reason) {
        if (!m_sawVersion) {
            reason = std::string("not a replay file: the first line must be '") + MAGIC + " " +
                     std::to_string(VERSION) + "'";
            return false;
        }
        if (!headerLineAllowed(kind.word, reason)) {
            return false;
        }
        Header& header = m_out.m_header;
        if (header.*kind.present) {
            reason = std::string("a second '") + kind.word + "' line";
            return false;
        }
        if (!unescape(text, header.*kind.bytes)) {
            reason = std::string("'") + kind.word + "' text with a '\\' that is not \\xHH";
            return false;
        }
        header.*kind.present = true;
        return true;
    }

    bool parseHeader(const std::vector<std::string>& words, std::string& reason) {
        const std::string& what = words[0];
        if (!headerLineAllowed(what, reason)) {
            return false;
        }
        Header& header = m_out.m_header;
        if (what == "size") {
            if (words.size() != 3 || !parseNumber(words[1], header.width) ||
                !parseNumber(words[2], header.height) || header.width < 1 ||
                header.height < 1 || header.width > 16384 || header.height > 16384) {
                reason = "'size' needs W H, whole numbers from 1 to 16384";
                return false;
            }
            m_sawSize = true;
        } else if (what == "time") {
            if (!parseTime(words, 1, header.time)) {
                reason = "'time' needs DAY (0-365) HOUR (0-23) MINUTE (0-59), then YEAR MONTH DAY or nothing";
                return false;
            }
            m_sawTime = true;
        } else if (what == "scene") {
            const std::string& scene = words.size() == 2 ? words[1] : std::string();
            int score = 0;
            int best = 0;
            RankedGame ranked;
            const bool valid = scene == "menu" || scene == "game" || scene == "tutorial" ||
                               std::sscanf(scene.c_str(), "end:%d:%d", &score, &best) == 2 ||
                               RankedGame::parse(scene, ranked);
            if (!valid) {
                reason = "'scene' needs menu, game, tutorial, end:SCORE:BEST, daily:YYYY-MM-DD "
                         "or challenge:ID";
                return false;
            }
            header.scene = scene;
            return seedsFitScene(reason);
        } else if (what == "seeds") {
            long long general = 0;
            long long board = 0;
            if (header.hasSeeds) {
                reason = "a second 'seeds' line";
                return false;
            }
            if (words.size() != 3 || !parseNumber(words[1], general) ||
                !parseNumber(words[2], board) || !RankedGame::isSeed(general) ||
                !RankedGame::isSeed(board)) {
                reason = "'seeds' needs GENERAL BOARD, whole numbers from 1 to 2147483646";
                return false;
            }
            header.hasSeeds = true;
            header.generalSeed = int32_t(general);
            header.boardSeed = int32_t(board);
            return seedsFitScene(reason);
        } else {
            reason = "unknown header line '" + what +
                     "' (expected size, time, scene, seeds, settings or scores, or a frame "
                     "number)";
            return false;
        }
        return true;
    }

    // Once both the scene and the seeds are read: seeds belong to a ranked game only, and a
    // daily board's are its date's.
    bool seedsFitScene(std::string& reason) const {
        const Header& header = m_out.m_header;
        if (!header.hasSeeds || header.scene.empty()) {
            return true;
        }
        RankedGame ranked;
        if (!RankedGame::parse(header.scene, ranked)) {
            reason = "'seeds' belong to a ranked game, not to the scene '" + header.scene + "'";
            return false;
        }
        if (!ranked.setSeeds(header.generalSeed, header.boardSeed)) {
            reason = "the seeds " + std::to_string(header.generalSeed) + " " +
                     std::to_string(header.boardSeed) + " are not those of " + header.scene +
                     " (" + std::to_string(ranked.getGeneralSeed()) + " " +
                     std::to_string(ranked.getBoardSeed()) + ")";
            return false;
        }
        return true;
    }

    bool parseFrameLine(const std::vector<std::string>& words, std::string& reason) {
        unsigned long frame = 0;
        if (!parseNumber(words[0], frame)) {
            reason = "expected a frame number (0 or more), got '" + words[0] + "'";
            return false;
        }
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
        return parseInput(words, reason);
    }

    bool parseFrameTime(const std::vector<std::string>& words, std::string& reason) {
        double seconds = 0.0;
        if (words.size() != 3 || !parseNumber(words[2], seconds) || !std::isfinite(seconds) ||
            seconds <= 0.0 || seconds > 1.0) {
            reason = "'dt' needs the frame's time in seconds, more than 0 and at most 1";
            return false;
        }
        m_out.m_frameTimes.push_back(seconds);
        return true;
    }

    bool parseKeyEvent(unsigned long frame, const std::vector<std::string>& words,
                       std::string& reason) {
        Action action;
        action.frame = frame;
        action.input.frame = frame;
        action.input.kind = words[1] == "press" ? Kind::KeyPressed : Kind::KeyReleased;
        if (words.size() != 3 || !parseNumber(words[2], action.input.keyCode) ||
            action.input.keyCode < 0) {
            reason = "'" + words[1] + "' needs one key code (0 or more)";
            return false;
        }
        m_out.m_actions.push_back(std::move(action));
        return true;
    }

    bool parseClock(unsigned long frame, const std::vector<std::string>& words,
                    std::string& reason) {
        Action action;
        action.frame = frame;
        action.kind = ActionKind::Clock;
        if (!parseTime(words, 2, action.time)) {
            reason = "'time' needs DAY (0-365) HOUR (0-23) MINUTE (0-59), then YEAR MONTH DAY or nothing";
            return false;
        }
        m_out.m_actions.push_back(std::move(action));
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
                reason = "'autoplay' needs board cells from 0 to 48, got '" + words[i] + "'";
                return false;
            }
            action.cells.push_back(cell);
        }
        if (action.cells.empty()) {
            reason = "'autoplay' needs one board cell or more";
            return false;
        }
        m_out.m_actions.push_back(std::move(action));
        return true;
    }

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
                reason = "'" + what + "' takes nothing after it";
                return false;
            }
            action.kind = what == "background" ? ActionKind::Background : ActionKind::Foreground;
        }
        m_out.m_actions.push_back(std::move(action));
        return true;
    }

    bool parseInput(const std::vector<std::string>& words, std::string& reason) {
        std::vector<InputScript::Event> events;
        if (!InputScript::parseLine(words, events, reason)) {
            if (reason.compare(0, 13, "unknown event") == 0) {
                reason = "unknown line kind '" + words[1] +
                         "' (expected began, moved, ended, cancelled, key, drag, press, "
                         "release, focus, background, foreground, time, autoplay or dt)";
            }
            return false;
        }
        for (InputScript::Event& event : events) {
            Action action;
            action.frame = event.frame;
            action.input = std::move(event);
            m_out.m_actions.push_back(std::move(action));
        }
        return true;
    }

    ReplayFile& m_out;
    const std::string& m_name;
    int m_line = 0;
    bool m_sawVersion = false;
    bool m_sawSize = false;
    bool m_sawTime = false;
    bool m_inFrames = false;
};

bool ReplayFile::parse(const std::string& text, const std::string& name, std::string& error,
                       std::vector<std::string>& warnings) {
    *this = ReplayFile();
    Parser parser(*this, name);
    std::size_t start = 0;
    int number = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        ++number;
        if (end == std::string::npos) {
            // The recording stopped in the middle of writing this line.
            warnings.push_back(name + ":" + std::to_string(number) +
                               ": the last line is cut off; it is left out");
            break;
        }
        if (!parser.line(number, text.substr(start, end - start), error)) {
            *this = ReplayFile();
            return false;
        }
        start = end + 1;
    }
    if (!parser.finish(error)) {
        *this = ReplayFile();
        return false;
    }
    // A drag reaches into later frames; a stable sort keeps file order within a frame.
    std::stable_sort(m_actions.begin(), m_actions.end(),
                     [](const Action& a, const Action& b) { return a.frame < b.frame; });
    const unsigned long frames = m_frameTimes.size();
    const auto unfinished = std::find_if(m_actions.begin(), m_actions.end(),
                                         [frames](const Action& a) { return a.frame >= frames; });
    if (unfinished != m_actions.end()) {
        warnings.push_back(name + ": the events after frame " +
                           (frames == 0 ? std::string("-1") : std::to_string(frames - 1)) +
                           ", the last whole one, are left out");
        m_actions.erase(unfinished, m_actions.end());
    }
    return true;
}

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
            out += std::string(kind.word) + " " + escape(header.*kind.bytes) + "\n";
        }
    }
}

void ReplayFile::writeInput(std::string& out, unsigned long frame,
                            const qe::InputQueue::Item& item) {
    appendNumber(out, frame);
    if (item.kind == Kind::KeyPressed || item.kind == Kind::KeyReleased) {
        out += item.kind == Kind::KeyPressed ? " press " : " release ";
        appendNumber(out, item.keyCode);
        out += '\n';
        return;
    }
    out += ' ';
    out += touchKindName(item.kind);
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

void ReplayFile::writeLife(std::string& out, unsigned long frame, ActionKind kind) {
    appendNumber(out, frame);
    out += kind == ActionKind::FocusLost     ? " focus lost\n"
           : kind == ActionKind::FocusGained ? " focus gained\n"
           : kind == ActionKind::Background  ? " background\n"
                                             : " foreground\n";
}

void ReplayFile::writeFrameTime(std::string& out, unsigned long frame, double seconds) {
    appendNumber(out, frame);
    out += " dt ";
    appendShortest(out, seconds);
    out += '\n';
}
