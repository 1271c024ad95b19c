#pragma once

namespace qe {

/// The engine's console: one line on stderr.
void log(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

/// The desktop's stand-in for the system log: "priority tag: text" on stderr.
void systemLog(int priority, const char* tag, const char* text);

}  // namespace qe
