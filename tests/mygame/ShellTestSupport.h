#pragma once

// Small fixtures shared by the shell's tests: a fresh settings store in a temporary folder and
// a trace captured into a file.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "qe/Settings.h"
#include "qe/Trace.h"

namespace shelltest {

inline std::string makeTempDir() {
    char pattern[] = "/tmp/quintavo-shell-XXXXXX";
    const char* dir = mkdtemp(pattern);
    return dir != nullptr ? std::string(dir) : std::string("/tmp");
}

/// Points the settings store at a new empty folder.
inline std::string freshSettings() {
    std::string dir = makeTempDir();
    qe::Settings::getInstance().open(dir);
    return dir;
}

/// Captures the trace from construction until lines() is called.
class TraceCapture {
public:
    TraceCapture() : m_path(makeTempDir() + "/trace.jsonl") { qe::Trace::getInstance().open(m_path); }
    ~TraceCapture() { qe::Trace::getInstance().close(); }

    /// Closes the trace and returns its lines with blanks outside of strings removed.
    std::vector<std::string> lines() {
        qe::Trace::getInstance().close();
        std::vector<std::string> result;
        std::ifstream in(m_path);
        std::string line;
        while (std::getline(in, line)) {
            result.push_back(compact(line));
        }
        return result;
    }

    /// The lines of one event.
    std::vector<std::string> events(const std::string& name) {
        std::vector<std::string> result;
        for (const std::string& line : lines()) {
            if (line.find("\"event\":\"" + name + "\"") != std::string::npos) {
                result.push_back(line);
            }
        }
        return result;
    }

    static std::string compact(const std::string& line) {
        std::string out;
        bool inString = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            char c = line[i];
            if (c == '"' && (i == 0 || line[i - 1] != '\\')) {
                inString = !inString;
            }
            if (inString || (c != ' ' && c != '\t')) {
                out += c;
            }
        }
        return out;
    }

private:
    std::string m_path;
};

/// True if the compacted trace line has "key":value (value already encoded).
inline bool hasField(const std::string& line, const std::string& key, const std::string& value) {
    const std::string field = "\"" + key + "\":" + value;
    for (std::size_t at = line.find(field); at != std::string::npos; at = line.find(field, at + 1)) {
        const std::size_t end = at + field.size();
        if (end < line.size() && (line[end] == ',' || line[end] == '}')) {
            return true;
        }
    }
    return false;
}

}  // namespace shelltest
