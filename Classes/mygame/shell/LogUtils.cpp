/*
 * Writes debug lines, formats text, draws pseudo-random numbers, reads integers out of text and
 * floats a node up until it is hidden. Log lines and formatted strings share formatInto, which
 * cuts the message and ends it with a line feed; a tagged line first goes through composeTagged,
 * whose result then serves as the format. The generator's state and the tag buffer are shared by
 * all callers, so setStart has to run before the first draw, and a composed format lasts only
 * until the next one.
 */
#include "mygame/shell/LogUtils.h"

#include <cstdio>
#include <cstring>

#include "qe/CallFuncN.h"
#include "qe/FadeOut.h"
#include "qe/Log.h"
#include "qe/MoveTo.h"
#include "qe/Node.h"
#include "qe/Sequence.h"
#include "qe/Spawn.h"

namespace {

int32_t g_randomState = 0;
char g_tagBuffer[LogUtils::TAG_BUFFER];

constexpr const char* SYSTEM_LOG_TAG = "quintavo-debug";
constexpr int DEBUG_PRIORITY = 3;

// Room for the message, its line feed and the terminator.
constexpr std::size_t LINE_BUFFER = 16384;

// A cut format may end inside a conversion ("%l", "%-5"), which vsnprintf must never see:
// drop the unfinished conversion.
void dropUnfinishedConversion(char* text) {
    // Length modifiers such as 'l' are not listed, so the scan of "%ld" runs on to 'd'. '%' is
    // listed, so "%%" counts as finished.
    static const char* const CONVERSIONS = "diouxXeEfFgGaAcspn%";
    std::size_t i = 0;
    while (text[i] != '\0') {
        if (text[i] != '%') {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        // The end of the text is tested first because strchr would also find the terminator.
        while (text[j] != '\0' && std::strchr(CONVERSIONS, text[j]) == nullptr) {
            ++j;
        }
        if (text[j] == '\0') {
            text[i] = '\0';
            return;
        }
        i = j + 1;
    }
}

// Formats at most MAX_MESSAGE characters into buffer (LINE_BUFFER bytes) and appends a line
// feed; returns the length of the line.
std::size_t formatInto(char* buffer, const char* format, va_list args) {
    // Stores at most 16380 characters but returns the uncut length, hence the clamp below. A
    // negative result marks a failure and leaves just the line feed. At worst the feed lands at
    // index 16380 and the terminator at 16381, inside the 16384 bytes.
    int written = std::vsnprintf(buffer, LogUtils::MAX_MESSAGE + 1, format, args);
    std::size_t length = 0;
    if (written > 0) {
        length = static_cast<std::size_t>(written) > LogUtils::MAX_MESSAGE
                     ? LogUtils::MAX_MESSAGE
                     : static_cast<std::size_t>(written);
    }
    buffer[length] = '\n';
    buffer[length + 1] = '\0';
    return length + 1;
}

}  // namespace

LogUtils* LogUtils::getInstance() {
    // Never deleted, so the callback of a running fly animation can hold its pointer.
    static LogUtils* instance = new LogUtils();
    return instance;
}

void LogUtils::setStart(int32_t seed) { g_randomState = seed; }

int32_t LogUtils::genRandomNumber(int32_t x) {
    // The product needs 64 bits: a large state times 48271 does not fit in 32. A state of 1 gives
    // 48271, while 0 gives 0 again, so a zero seed never moves on.
    return static_cast<int32_t>(static_cast<int64_t>(x) * 48271 % 2147483647);
}

int32_t LogUtils::rand() {
    g_randomState = genRandomNumber(g_randomState);
    return g_randomState;
}

float LogUtils::rand_0_1() { return static_cast<float>(rand() % 1000) * 0.001f; }

float LogUtils::rand_abs1() { return static_cast<float>(rand() % 2001 - 1000) * 0.001f; }

const char* LogUtils::composeTagged(const char* tag, const char* format) {
    int written = std::snprintf(g_tagBuffer, sizeof g_tagBuffer, "%s: %s", tag, format);
    // snprintf returns the length it wanted to write, so a result equal to the buffer size already
    // means one character was lost.
    if (written >= static_cast<int>(sizeof g_tagBuffer)) {
        dropUnfinishedConversion(g_tagBuffer);
    }
    return g_tagBuffer;
}

void LogUtils::log(const char* tag, const char* format, ...) {
    if (!ON_DEBUG) {
        return;
    }
    const char* tagged = composeTagged(tag, format);
    va_list args;
    va_start(args, format);
    _log(tagged, args);
    va_end(args);
}

void LogUtils::log(const char* format, ...) {
    if (!ON_DEBUG) {
        return;
    }
    va_list args;
    va_start(args, format);
    _log(format, args);
    va_end(args);
}

void LogUtils::_log(const char* format, va_list args) {
    char buffer[LINE_BUFFER];
    const std::size_t length = formatInto(buffer, format, args);
    // The line ends in a line feed; the desktop's log and console end every line themselves,
    // so they get it without, or each message would be followed by an empty line.
    buffer[length - 1] = '\0';
    qe::systemLog(DEBUG_PRIORITY, SYSTEM_LOG_TAG, buffer);
    // Passed as an argument, not as the format, so a '%' in the finished message is printed as it
    // stands.
    qe::log("%s", buffer);
}

std::string LogUtils::formatLine(const char* format, va_list args) {
    std::string line(LINE_BUFFER, '\0');
    line.resize(formatInto(&line[0], format, args));
    return line;
}

int LogUtils::stoi(const std::string& text) {
    // Overflow on absurd digit runs simply wraps; unsigned arithmetic keeps that defined.
    unsigned int value = 0;
    // Other characters are skipped, not treated as an end: "1a2" gives 12, " -7" gives -7, "1-2"
    // gives 12, and a text without digits gives 0.
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            value = value * 10u + static_cast<unsigned int>(c - '0');
        }
    }
    std::size_t first = text.find_first_not_of(' ');
    if (first != std::string::npos && text[first] == '-') {
        value = 0u - value;
    }
    return static_cast<int>(value);
}

std::vector<int> LogUtils::stois(const std::string& text) {
    std::vector<int> list;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ',') {
            list.push_back(stoi(text.substr(start, i - start)));
            start = i + 1;
        }
    }
    // A trailing comma adds no field, but an empty field before a comma counts as 0: "1,,2," gives
    // 1, 0, 2.
    if (start < text.size()) {
        list.push_back(stoi(text.substr(start)));
    }
    return list;
}

std::string LogUtils::getString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatLine(format, args);
    va_end(args);
    return text;
}

void LogUtils::flyNode(qe::Node* node, float duration, float rise) {
    getInstance()->_flyNode(node, duration, rise);
}

void LogUtils::_flyNode(qe::Node* node, float duration, float rise) {
    // Both targets are measured from this one reading. With duration 1 and rise 40, the node is 20
    // up after half a second and 40 up at the end.
    const qe::Vec2 start = node->getPosition();
    const float half = duration / 2.0f;
    node->runAction(qe::Sequence::create({
        qe::MoveTo::create(half, start + qe::Vec2(0.0f, rise / 2.0f)),
        qe::Spawn::create({qe::MoveTo::create(half, start + qe::Vec2(0.0f, rise)),
                           qe::FadeOut::create(half)}),
        qe::CallFuncN::create([this](qe::Node* target) { endActionNode(target); }),
    }));
}

void LogUtils::endActionNode(qe::Node* node) { node->setVisible(false); }
