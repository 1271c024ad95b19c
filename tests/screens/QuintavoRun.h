#pragma once

// Runs the built quintavo executable headless with an input script and reads its trace back.

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace screens_test {

/// One line of the trace, kept as text; fields are looked up by name.
struct TraceEvent {
    long frame = -1;
    std::string event;
    std::string line;

    /// The raw JSON value of a field ("" when absent): a string keeps its quotes off.
    std::string field(const std::string& name) const
    {
        const std::string key = "\"" + name + "\":";
        std::size_t at = line.find(key);
        if (at == std::string::npos) {
            return std::string();
        }
        at += key.size();
        if (at < line.size() && line[at] == '"') {
            std::string out;
            for (std::size_t i = at + 1; i < line.size() && line[i] != '"'; ++i) {
                if (line[i] == '\\' && i + 1 < line.size()) {
                    ++i;
                }
                out += line[i];
            }
            return out;
        }
        std::size_t end = at;
        int depth = 0;
        while (end < line.size()) {
            const char c = line[end];
            if (c == '[') {
                ++depth;
            } else if (c == ']') {
                if (depth == 0) {
                    break;
                }
                --depth;
            } else if ((c == ',' || c == '}') && depth == 0) {
                break;
            }
            ++end;
        }
        return line.substr(at, end - at);
    }
};

struct RunResult {
    int status = -1;
    std::vector<TraceEvent> trace;
    std::string dataDir;
    /// The run's own home folder (its pictures folder is HOME/Pictures).
    std::string homeDir;

    std::vector<TraceEvent> events(const std::string& name) const
    {
        std::vector<TraceEvent> out;
        for (const TraceEvent& e : trace) {
            if (e.event == name) {
                out.push_back(e);
            }
        }
        return out;
    }
    /// Events of that name whose field has that value.
    std::vector<TraceEvent> events(const std::string& name, const std::string& fieldName,
                                   const std::string& value) const
    {
        std::vector<TraceEvent> out;
        for (const TraceEvent& e : events(name)) {
            if (e.field(fieldName) == value) {
                out.push_back(e);
            }
        }
        return out;
    }
    /// The names of the scenes in the order they became the running one.
    std::vector<std::string> scenes() const
    {
        std::vector<std::string> out;
        for (const TraceEvent& e : events("scene")) {
            out.push_back(e.field("name"));
        }
        return out;
    }
};

/// The folders made for runs, removed when the test program ends.
struct TempDirs {
    std::vector<std::string> made;
    ~TempDirs()
    {
        std::error_code ignored;
        for (const std::string& dir : made) {
            std::filesystem::remove_all(dir, ignored);
        }
    }
};

inline std::string makeTempDir()
{
    static TempDirs dirs;
    char pattern[] = "/tmp/quintavo-screens-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (dir == nullptr) {
        return std::string();
    }
    dirs.made.emplace_back(dir);
    return dirs.made.back();
}

inline void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

/// A whole file's bytes ("" when it cannot be read).
inline std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<TraceEvent> readTrace(const std::string& path)
{
    std::vector<TraceEvent> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) {
            continue;
        }
        TraceEvent e;
        e.line = line;
        e.event = e.field("event");
        const std::string frame = e.field("frame");
        e.frame = frame.empty() ? -1 : std::atol(frame.c_str());
        out.push_back(e);
    }
    return out;
}

/// A headless run: `frames` frames at a fixed dt, the input script (may be empty), extra options
/// and a data directory (a fresh one when empty).
struct GameRun {
    long frames = 120;
    std::string dt = "0.0166667";
    /// Pixels of the screen. The design width is always 540 and its height follows the aspect
    /// ratio, and input scripts and the trace are in design units, so a run that checks no
    /// pixels draws at half the linear size of a 540 x 960 screen: a quarter of the work.
    std::string size = "270x480";
    std::string input;
    std::string dataDir;
    std::vector<std::string> options;

    RunResult go() const
    {
        RunResult result;
        const std::string work = makeTempDir();
        result.dataDir = dataDir.empty() ? makeTempDir() : dataDir;
        const std::string tracePath = work + "/trace.jsonl";
        // A home of its own: a shared picture never lands in the user's pictures folder.
        result.homeDir = work + "/home";
        std::ostringstream cmd;
        cmd << "HOME='" << result.homeDir << "' XDG_CONFIG_HOME='" << result.homeDir << "/.config' '"
            << QUINTAVO_EXE << "' --headless --mute --time 2026-03-04T10:20"
            << " --dt " << dt << " --frames " << frames << " --data-dir '" << result.dataDir
            << "' --trace '" << tracePath << "'";
        if (!size.empty()) {
            cmd << " --size " << size;
        }
        if (!input.empty()) {
            const std::string inputPath = work + "/input.txt";
            writeFile(inputPath, input);
            cmd << " --input '" << inputPath << "'";
        }
        for (const std::string& option : options) {
            cmd << " " << option;
        }
        cmd << " 2>" << work << "/stderr.txt";
        const int raw = std::system(cmd.str().c_str());
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.trace = readTrace(tracePath);
        return result;
    }
};

}  // namespace screens_test
