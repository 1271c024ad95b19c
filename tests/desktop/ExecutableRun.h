/*
 * Runs the program through the shell with its output sent to temporary files, then hands back exit
 * status and both streams as strings for tests to examine.
 */
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HeadlessEngine.h"

// Running the built executable as a user or a tool would, for the desktop tests.

namespace qetest {

// A file that cannot be opened reads as an empty string.
inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A final line break adds no empty entry, but blank lines inside stay: "a\n\nb\n" gives three.
inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Both parameters reach the shell unquoted, so callers must quote values containing spaces.
inline RunResult runQuintavo(const std::string& args, const std::string& environment = "") {
    const std::string dir = qetest::makeTempDir();
    const std::string command = environment + " '" + QUINTAVO_EXE + "' " + args + " >'" + dir +
                                "/out' 2>'" + dir + "/err' </dev/null";
    const int raw = std::system(command.c_str());
    RunResult run;
    // Death by a signal becomes 128 plus its number, so signal 9 gives 137.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    run.out = readAll(dir + "/out");
    run.err = readAll(dir + "/err");
    return run;
}

}  // namespace qetest
