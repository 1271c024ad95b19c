#include "qe/Log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace qe {

namespace {

// The letters of the system log's priorities (2 verbose … 7 fatal); others print as numbers.
char priorityLetter(int priority) {
    static const char letters[] = "VDIWEF";
    return priority >= 2 && priority <= 7 ? letters[priority - 2] : '\0';
}

LogSink g_sink = nullptr;

}  // namespace

void setLogSink(LogSink sink) {
    g_sink = sink;
}

void log(const char* format, ...) {
    // One write per line, so lines of the engine and the game never interleave mid-line.
    char buffer[1024];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) {
        return;
    }
    if (g_sink != nullptr) {
        g_sink(buffer);
        return;
    }
    std::fprintf(stderr, "%s\n", buffer);
}

void systemLog(int priority, const char* tag, const char* text) {
    const char letter = priorityLetter(priority);
    const std::string level = letter != '\0' ? std::string(1, letter) : std::to_string(priority);
    const std::string line = level + " " + (tag ? tag : "") + ": " + (text ? text : "");
    if (g_sink != nullptr) {
        g_sink(line.c_str());
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace qe
