/*
 * Turns script text into input events and feeds them to the engine's queue frame by frame. parse()
 * cuts each line into words, lets LineParser expand them into events, checks the touches per
 * frame, and only then stores the events compactly; a final sort by frame makes them ready for
 * replay. beforeFrame() walks that store with m_next, which only moves forward until the next
 * load. The quoting helpers at the end are shared by both directions of a text event, and
 * pastQuoted() decides for all of them where a quoted word ends.
 */
#include "InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_set>

#include "InputLimits.h"
#include "TextLines.h"
#include "qe/DecimalText.h"
#include "qe/QuotedText.h"

namespace {

using Kind = qe::InputQueue::Kind;
using TouchPoint = qe::InputQueue::TouchPoint;

std::string quote(const std::string& text) {
    return qe::QuotedText::quote(text);
}

// Past a quoted text that starts at line[i]: after its closing quote, or the line's end.
std::size_t pastQuoted(const std::string& line, std::size_t i) {
    // The first step passes the opening quote. A backslash also skips the character after it, so
    // in "a\"b" the middle quote does not close the text. An unclosed text, or one ending in a
    // backslash, runs to the line's end.
    for (++i; i < line.size(); ++i) {
        if (line[i] == '\\') {
            ++i;
        } else if (line[i] == '"') {
            return i + 1;
        }
    }
    return line.size();
}

std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        // A carriage return counts as a blank, so lines with CRLF endings split the same way.
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
            ++i;
        }
        std::size_t start = i;
        if (i < line.size() && line[i] == '"') {
            i = pastQuoted(line, i);
        }
        // Anything glued to a closing quote stays in the same word: "a b"c is one word, which
        // unquoteText() then refuses.
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            ++i;
        }
        // Blanks at the end of the line leave an empty range, which is no word.
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

template <typename Number>
bool parseNumber(const std::string& text, Number& out) {
    const char* end = text.data() + text.size();
    const std::from_chars_result result = std::from_chars(text.data(), end, out);
    // The whole word must be used up: "12x" stops at the x and fails. A number too big for the
    // type fails through ec, and from_chars takes neither a leading plus nor, for an unsigned
    // type, a minus.
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

bool parseCoordinate(const std::string& text, float& out) {
    double value = 0.0;
    // The bound applies to either sign, and 1e6 itself still passes. On failure out keeps its old
    // value.
    if (!qe::DecimalText::parse(text, value) || !std::isfinite(value) || std::fabs(value) > 1e6) {
        return false;
    }
    out = float(value);
    return true;
}

bool parseKind(const std::string& word, Kind& kind) {
    if (word == "began") {
        kind = Kind::TouchesBegan;
    } else if (word == "moved") {
        kind = Kind::TouchesMoved;
    } else if (word == "ended") {
        kind = Kind::TouchesEnded;
    } else if (word == "cancelled") {
        kind = Kind::TouchesCancelled;
    } else {
        // Leaves kind unset, so the caller may read it only after true.
        return false;
    }
    return true;
}

// One line's parse: the events it expands to, or a reason.
class LineParser {
public:
    explicit LineParser(std::vector<InputScript::Event>& out) : m_out(out) {}

    bool parse(const std::vector<std::string>& words, std::string& reason) {
        unsigned long frame = 0;
        // Reads words[0] unchecked, so words must hold at least one entry; parse() of the script
        // skips blank lines for this reason.
        if (!parseNumber(words[0], frame)) {
            reason = "expected a frame number (0 or more), got " + quote(words[0]);
            return false;
        }
        if (frame > InputLimits::MAX_FRAMES) {
            reason = "frame " + words[0] + " is past the last frame a run may have, " +
                     std::to_string(InputLimits::MAX_FRAMES);
            return false;
        }
        if (words.size() < 2) {
            reason = "missing the event after the frame number";
            return false;
        }
        const std::string& what = words[1];
        Kind kind;
        if (parseKind(what, kind)) {
            return parseBatch(frame, kind, words, reason);
        }
        if (what == "key") {
            return parseKey(frame, words, reason);
        }
        if (what == "drag") {
            return parseDrag(frame, words, reason);
        }
        if (what == "text") {
            return parseText(frame, words, reason);
        }
        reason = "unknown event " + quote(what) +
                 " (expected began, moved, ended, cancelled, key, drag or text)";
        return false;
    }

private:
    static bool parseId(const std::string& word, int& id, std::string& reason) {
        if (!parseNumber(word, id) || id < 0) {
            reason = "expected a touch id (0 or more), got " + quote(word);
            return false;
        }
        return true;
    }

    static bool parsePoint(const std::string& x, const std::string& y, qe::Vec2& point,
                           std::string& reason) {
        if (!parseCoordinate(x, point.x) || !parseCoordinate(y, point.y)) {
            reason = "expected coordinates X Y, got " + quote(x + " " + y);
            return false;
        }
        return true;
    }

    bool parseBatch(unsigned long frame, Kind kind, const std::vector<std::string>& words,
                    std::string& reason) {
        // The frame and the kind come first, then three words a touch: 8 words are (8 - 2) / 3 = 2
        // touches, while 7 words leave a remainder of 2 and are refused.
        if (words.size() < 5 || (words.size() - 2) % 3 != 0) {
            reason = "'" + words[1] + "' needs touches as ID X Y [ID X Y ...]";
            return false;
        }
        const std::size_t count = (words.size() - 2) / 3;
        // Tested before the reserves below, so a huge batch is refused without making room for it.
        if (count > InputLimits::MAX_TOUCHES_PER_FRAME) {
            reason = "a batch of " + std::to_string(count) + " touches; a frame takes at most " +
                     std::to_string(InputLimits::MAX_TOUCHES_PER_FRAME);
            return false;
        }
        InputScript::Event event;
        event.frame = frame;
        event.kind = kind;
        event.touches.reserve(count);
        std::unordered_set<int> ids;
        ids.reserve(count);
        for (std::size_t i = 2; i < words.size(); i += 3) {
            TouchPoint touch{0, qe::Vec2()};
            if (!parseId(words[i], touch.id, reason) ||
                !parsePoint(words[i + 1], words[i + 2], touch.location, reason)) {
                return false;
            }
            // insert() reports false when the id is already in the set.
            if (!ids.insert(touch.id).second) {
                reason = "touch id " + words[i] + " appears twice in one batch";
                return false;
            }
            event.touches.push_back(touch);
        }
        // Appended only once every touch has parsed, so a bad batch leaves the output as it was.
        m_out.push_back(std::move(event));
        return true;
    }

    bool parseKey(unsigned long frame, const std::vector<std::string>& words, std::string& reason) {
        int code = 0;
        if (words.size() != 3 || !parseNumber(words[2], code) || code < 0) {
            reason = "'key' needs one key code (0 or more)";
            return false;
        }
        InputScript::Event pressed;
        pressed.frame = frame;
        pressed.kind = Kind::KeyPressed;
        pressed.keyCode = code;
        InputScript::Event released = pressed;
        released.kind = Kind::KeyReleased;
        // Both events carry the same frame, so their order here is the order in which they reach
        // the queue: press before release.
        m_out.push_back(pressed);
        m_out.push_back(released);
        return true;
    }

    bool parseText(unsigned long frame, const std::vector<std::string>& words, std::string& reason) {
        if (words.size() != 3) {
            reason = "'text' needs one quoted text, as \"Ann B\"";
            return false;
        }
        InputScript::Event event;
        event.frame = frame;
        event.kind = Kind::Text;
        if (!InputScript::unquoteText(words[2], event.text, reason)) {
            return false;
        }
        m_out.push_back(std::move(event));
        return true;
    }

    bool parseDrag(unsigned long frame, const std::vector<std::string>& words,
                   std::string& reason) {
        // Three words come before the points, and each point takes two: the least is 3 + 4 = 7
        // words.
        if (words.size() < 7 || (words.size() - 3) % 2 != 0) {
            reason = "'drag' needs ID X1 Y1 X2 Y2 [X3 Y3 ...] (two points or more)";
            return false;
        }
        int id = 0;
        if (!parseId(words[2], id, reason)) {
            return false;
        }
        std::vector<qe::Vec2> points;
        for (std::size_t i = 3; i < words.size(); i += 2) {
            qe::Vec2 point;
            if (!parsePoint(words[i], words[i + 1], point, reason)) {
                return false;
            }
            points.push_back(point);
        }
        // Its later frames are bounded as the others are.
        if (points.size() > InputLimits::MAX_FRAMES - frame) {
            // The test subtracts instead of adding, and cannot wrap because parse() has already
            // refused frames above MAX_FRAMES. Three points from frame 1439997 still fit, ending
            // on 1440000; from 1439998 they are refused.
            reason = "the drag runs past the last frame a run may have, " +
                     std::to_string(InputLimits::MAX_FRAMES);
            return false;
        }
        // Began at the first point, one moved per frame through the others, and the touch
        // ends where it last moved, one frame later.
        auto add = [&](unsigned long at, Kind kind, const qe::Vec2& point) {
            InputScript::Event event;
            event.frame = at;
            event.kind = kind;
            event.touches.push_back({id, point});
            m_out.push_back(std::move(event));
        };
        // For example, three points from frame 10 give began at 10, moved at 11 and 12, and ended
        // at 13 on the third point.
        add(frame, Kind::TouchesBegan, points.front());
        for (std::size_t i = 1; i < points.size(); ++i) {
            add(frame + i, Kind::TouchesMoved, points[i]);
        }
        add(frame + points.size(), Kind::TouchesEnded, points.back());
        return true;
    }

    std::vector<InputScript::Event>& m_out;
};

}  // namespace

bool InputScript::load(const std::string& path, std::string& error) {
    std::string text;
    if (!TextLines::read(path, false, "input script", text, error)) {
        // Emptied here because parse(), which otherwise does it, is not reached; an earlier script
        // must not go on playing after a failed load.
        m_events.clear();
        m_next = 0;
        return false;
    }
    return parse(text, path, error);
}

bool InputScript::parse(const std::string& text, const std::string& name, std::string& error) {
    m_events.clear();
    m_next = 0;
    std::vector<Event> lineEvents;
    // The parser keeps a reference to lineEvents, which therefore has to be declared first and is
    // emptied for each line rather than replaced.
    LineParser parser(lineEvents);
    TouchCount touches;
    TextLines lines(text, name);
    std::string line;
    std::string reason;
    while (reason.empty() && lines.next(line)) {
        const std::vector<std::string> words = splitWords(withoutComment(line));
        lineEvents.clear();
        // The order matters: a blank line never reaches the parser, and a line is counted only
        // when it parsed and stored only when its frames had room. Counting starts at 0 because
        // lineEvents holds this line alone.
        if (!words.empty() && parser.parse(words, reason) && touches.add(lineEvents, 0, reason)) {
            for (const Event& event : lineEvents) {
                store(event, m_events);
            }
        }
    }
    // The loop also ends when the reader itself fails, which shows only in its error, so both are
    // checked. Either way the lines stored so far are dropped.
    if (!reason.empty() || !lines.error().empty()) {
        m_events.clear();
        error = lines.error().empty() ? lines.at(reason) : lines.error();
        return false;
    }
    // Drags reach into later frames; a stable sort keeps file order within each frame.
    m_events.sortByFrame();
    m_events.shrink();
    return true;
}

std::vector<InputScript::Event> InputScript::getEvents() const {
    std::vector<Event> events;
    events.reserve(m_events.size());
    for (std::size_t i = 0; i < m_events.size(); ++i) {
        events.push_back(stored(m_events, i));
    }
    return events;
}

bool InputScript::TouchCount::add(const std::vector<Event>& events, std::size_t from,
                                  std::string& reason) {
    for (std::size_t i = from; i < events.size(); ++i) {
        const unsigned long frame = events[i].frame;
        // The table reaches up to the highest frame seen, so callers must have bounded the frames
        // first; with MAX_FRAMES that is at most 1,440,001 counters of two bytes. The new ones
        // start at 0.
        if (frame >= m_perFrame.size()) {
            m_perFrame.resize(frame + 1, 0);
        }
        // Batches of one frame add up even when they come from different lines: 1000 touches and
        // then 30 more make 1030, over the limit of 1024. Key and text events add 0.
        const std::size_t count = m_perFrame[frame] + events[i].touches.size();
        if (count > InputLimits::MAX_TOUCHES_PER_FRAME) {
            reason = "frame " + std::to_string(frame) + " gets more than " +
                     std::to_string(InputLimits::MAX_TOUCHES_PER_FRAME) + " touches";
            return false;
        }
        // Fits in 16 bits, since the count was just held to 1024.
        m_perFrame[frame] = uint16_t(count);
    }
    return true;
}

void InputScript::beforeFrame(unsigned long frame) {
    // Stops at the first event of a later frame, which is right only because the store is sorted
    // by frame. Comparing with <= sends events late, rather than losing them, when a frame number
    // was skipped.
    while (m_next < m_events.size() && m_events.record(m_next).frame <= frame) {
        push(stored(m_events, m_next++));
    }
}

void InputScript::push(const Event& event) {
    qe::InputQueue& queue = qe::InputQueue::getInstance();
    switch (event.kind) {
        case Kind::KeyPressed:
            queue.pushKey(event.keyCode, true);
            break;
        case Kind::KeyReleased:
            queue.pushKey(event.keyCode, false);
            break;
        case Kind::Text:
            queue.pushText(event.text);
            break;
        // The touch kinds, which differ only in the kind passed on.
        default:
            queue.pushTouches(event.kind, event.touches);
            break;
    }
}

void InputScript::store(const Event& event, CompactEvents& events, uint8_t tag) {
    // Text has a call of its own because addInput() takes no text. For the other kinds the field
    // that does not apply goes along at its default: key code 0 for touches, no touches for keys.
    if (event.kind == Kind::Text) {
        events.addText(event.frame, event.text, tag);
        return;
    }
    events.addInput(event.frame, event.kind, event.keyCode, event.touches, tag);
}

InputScript::Event InputScript::stored(const CompactEvents& events, std::size_t i) {
    Event event;
    event.frame = events.record(i).frame;
    event.kind = events.inputKind(i);
    // Fills only the field that belongs to the kind; the others keep the defaults of Event.
    if (event.kind == Kind::KeyPressed || event.kind == Kind::KeyReleased) {
        event.keyCode = events.keyCode(i);
    } else if (event.kind == Kind::Text) {
        event.text = events.text(i);
    } else {
        events.touches(i, event.touches);
    }
    return event;
}

std::vector<std::string> InputScript::splitLine(const std::string& line) {
    return splitWords(line);
}

// Needs at least one word. When it fails, nothing has been appended, as each event form is checked
// whole before its first event goes out. Touches per frame are not counted across lines here; that
// takes a TouchCount that lives as long as the file's reading.
bool InputScript::parseLine(const std::vector<std::string>& words, std::vector<Event>& out,
                            std::string& reason) {
    LineParser parser(out);
    return parser.parse(words, reason);
}

std::string InputScript::withoutComment(const std::string& line) {
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == '"') {
            // Jumps over the quoted text, so in 5 text "a#1" # note only the second # starts the
            // comment. After an unclosed quote no comment is looked for.
            i = pastQuoted(line, i);
        } else if (line[i] == '#') {
            return line.substr(0, i);
        } else {
            ++i;
        }
    }
    return line;
}

std::string InputScript::quoteText(const std::string& text) {
    // Escaping comes before the quotes are handled: the other way round, the backslash put before
    // a quote would itself be escaped. For example a"b becomes "a\"b".
    const std::string escaped = qe::QuotedText::escape(text);
    std::string out = "\"";
    for (const char c : escaped) {
        if (c == '"') {
            out += '\\';
        }
        out += c;
    }
    return out + '"';
}

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The value of the n hex digits at word[at], or -1.
long hexAt(const std::string& word, std::size_t at, std::size_t n) {
    // Digits that would run past the word count as missing. -1 cannot be mistaken for a value, as
    // values start at 0.
    if (at + n > word.size()) {
        return -1;
    }
    long value = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const int digit = hexDigit(word[at + i]);
        if (digit < 0) {
            return -1;
        }
        // For example e9 gives 14, then 14 * 16 + 9 = 233.
        value = value * 16 + digit;
    }
    return value;
}

// Covers points up to 0xffff, all that four hex digits can name, so three bytes are enough. For
// example 0xe9 becomes c3 a9, and 0x20ac becomes e2 82 ac. Surrogates must be kept out by the
// caller.
void appendUtf8(std::string& out, unsigned long point) {
    if (point < 0x80) {
        out += char(point);
    } else if (point < 0x800) {
        out += char(0xc0 | (point >> 6));
        out += char(0x80 | (point & 0x3f));
    } else {
        out += char(0xe0 | (point >> 12));
        out += char(0x80 | ((point >> 6) & 0x3f));
        out += char(0x80 | (point & 0x3f));
    }
}

}  // namespace

bool InputScript::unquoteText(const std::string& word, std::string& text, std::string& reason) {
    const std::size_t limit = qe::InputQueue::MAX_TEXT_BYTES;
    // The last test refuses a word whose text closes early, such as "a"b", though it starts and
    // ends with a quote.
    if (word.size() < 2 || word.front() != '"' || word.back() != '"' || pastQuoted(word, 0) != word.size()) {
        reason = "'text' needs one quoted text, as \"Ann B\", got " + quote(word);
        return false;
    }
    text.clear();
    for (std::size_t i = 1; i + 1 < word.size(); ++i) {
        // Decoding stops soon after the limit is passed; the few bytes over it are what the length
        // check below needs to refuse the text.
        if (text.size() > limit) {
            break;
        }
        if (word[i] != '\\') {
            text += word[i];
            continue;
        }
        // The closing quote may not serve as the escaped character. The word "a\" gets past the
        // check above, because its unclosed text runs to the word's end, but finds no escape here
        // and is refused.
        const char escape = i + 2 < word.size() ? word[i + 1] : '\0';
        if (escape == '\\' || escape == '"') {
            text += escape;
            ++i;
        } else if (escape == 'x' && hexAt(word, i + 2, 2) >= 0 && i + 4 < word.size()) {
            // Gives one raw byte, which need not be valid alone: \xc3\xa9 makes one character out
            // of two escapes. That is why UTF-8 is checked only after the whole text is decoded.
            text += char(hexAt(word, i + 2, 2));
            i += 3;
        } else if (escape == 'u' && hexAt(word, i + 2, 4) >= 0 && i + 6 < word.size() &&
                   (hexAt(word, i + 2, 4) < 0xd800 || hexAt(word, i + 2, 4) > 0xdfff)) {
            // Surrogates, 0xd800 to 0xdfff, were refused by the condition, so a character above
            // 0xffff has to be written as itself or as its bytes with \x.
            appendUtf8(text, (unsigned long)hexAt(word, i + 2, 4));
            i += 5;
        } else {
            reason = "'text' has an unknown escape in " + quote(word) +
                     " (expected \\\\, \\\", \\xHH or \\uHHHH)";
            return false;
        }
    }
    if (text.empty()) {
        reason = "'text' needs one character or more";
        return false;
    }
    if (text.size() > limit) {
        reason = "the text is longer than " + std::to_string(limit) + " bytes";
        return false;
    }
    if (!qe::QuotedText::isUtf8(text)) {
        reason = "the text is not UTF-8: " + quote(text);
        return false;
    }
    return true;
}
