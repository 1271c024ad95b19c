#pragma once

#include <string>

namespace qe {

/// The engine's console: one line on stderr.
void log(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

/// Where log() and systemLog() lines go instead of stderr, each without its line feed; nullptr
/// for stderr again. A fuzzer that opens a million bad files a minute drops them.
using LogSink = void (*)(const char* line);
void setLogSink(LogSink sink);

/// True the first time a problem of this kind with this name comes up in the run, so that it is
/// logged once however many objects run into it (a missing font, a missing sprite frame).
bool firstReport(const char* kind, const std::string& name);

/// The desktop's stand-in for the system log: "priority tag: text" on stderr.
void systemLog(int priority, const char* tag, const char* text);

}  // namespace qe
