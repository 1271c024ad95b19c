#include "qe/Log.h"

#include <cstdarg>
#include <cstdio>

namespace qe {

namespace {

// The letters of the system log's priorities (2 verbose … 7 fatal); others print as numbers.
char priorityLetter(int priority) {
    static const char letters[] = "VDIWEF";
    return priority >= 2 && priority <= 7 ? letters[priority - 2] : '\0';
}

}  // namespace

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
    std::fprintf(stderr, "%s\n", buffer);
}

void systemLog(int priority, const char* tag, const char* text) {
    const char letter = priorityLetter(priority);
    if (letter != '\0') {
        std::fprintf(stderr, "%c %s: %s\n", letter, tag ? tag : "", text ? text : "");
    } else {
        std::fprintf(stderr, "%d %s: %s\n", priority, tag ? tag : "", text ? text : "");
    }
}

}  // namespace qe
