#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

namespace qe {
class Node;
}

#if defined(ON_DEBUG_BUILD) && ON_DEBUG_BUILD
constexpr bool ON_DEBUG = true;
#else
/// The debug log's switch; the build option that defines ON_DEBUG_BUILD turns it on.
constexpr bool ON_DEBUG = false;
#endif

#if defined(__GNUC__)
#define QUINTAVO_PRINTF(fmt, first) __attribute__((format(printf, fmt, first)))
#else
#define QUINTAVO_PRINTF(fmt, first)
#endif

/// Small shared services: the debug log, the general random source, integer and list parses,
/// printf-style formatting and the float-up-and-hide animation of score pictures.
///
/// Main thread only: the random state and the tag buffer are not guarded.
class LogUtils {
public:
    /// The longest message a log line or getString keeps; longer ones are cut.
    static constexpr std::size_t MAX_MESSAGE = 16380;

    static LogUtils* getInstance();

    /// Sets the random state (launch seeds it once from the local date and time).
    static void setStart(int32_t seed);
    /// One step of the generator: x * 48271 mod (2^31 - 1). Pure.
    static int32_t genRandomNumber(int32_t x);
    /// Advances the state by one step and returns it.
    static int32_t rand();
    /// 0.000, 0.001 ... 0.999.
    static float rand_0_1();
    /// -1.000 ... +1.000 in steps of 0.001.
    static float rand_abs1();

    /// Debug line "tag: message". Note that a call with two string literals first always picks
    /// this form: log("%s", "x") logs the tag "%s".
    static void log(const char* tag, const char* format, ...) QUINTAVO_PRINTF(2, 3);
    /// Debug line without a tag.
    static void log(const char* format, ...) QUINTAVO_PRINTF(1, 2);
    /// Back end of both forms: formats and writes the line to the system log and the console,
    /// whatever ON_DEBUG says (the two log forms check it).
    static void _log(const char* format, va_list args);

    /// Joins every decimal digit of the text; the first non-blank character '-' negates.
    static int stoi(const std::string& text);
    /// Comma-separated integers, each field read with stoi; an empty text gives an empty list.
    static std::vector<int> stois(const std::string& text);
    /// printf-style text (cut at MAX_MESSAGE characters) followed by one line feed.
    static std::string getString(const char* format, ...) QUINTAVO_PRINTF(1, 2);

    /// Floats the node up by rise units over duration seconds, fading it out in the second
    /// half, then hides it. The node stays in the tree.
    static void flyNode(qe::Node* node, float duration, float rise);
    void _flyNode(qe::Node* node, float duration, float rise);
    /// Last step of the fly animation: the node becomes invisible.
    void endActionNode(qe::Node* node);

    /// The text a log line carries: the message cut at MAX_MESSAGE characters plus a line feed.
    static std::string formatLine(const char* format, va_list args);
    /// Size of the buffer that composes "tag: format" for a tagged line.
    static constexpr std::size_t TAG_BUFFER = 1024;
    /// Composes "tag: format" into the module's tag buffer and returns it. An over-long pair is
    /// cut to fit, and never in the middle of a conversion.
    static const char* composeTagged(const char* tag, const char* format);

    LogUtils(const LogUtils&) = delete;
    LogUtils& operator=(const LogUtils&) = delete;

private:
    LogUtils() = default;
};
