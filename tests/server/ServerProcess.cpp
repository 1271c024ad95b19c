/*
 * Runs the server executable as a child process, so that tests can drive it from outside. Starting
 * forks it with standard error appended to a log file, then polls that log until the line naming
 * its port appears. Stopping sends a signal, reaps the child and clears the pid, after which the
 * same object can be started again on the same log path. The static run keeps no state: it uses a
 * log of its own, waits for the exit and removes the file.
 */
#include "ServerProcess.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

pid_t spawn(const std::vector<std::string>& arguments, const std::string& log) {
    std::vector<std::string> all = {QUINTAVO_SERVER_EXE};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        dup2(fd, 2);
        std::vector<char*> argv;
        for (std::string& argument : all) {
            argv.push_back(&argument[0]);
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit ends the forked copy without running the test
        // program's exit handlers or flushing its buffered output a second time.
        _exit(127);
    }
    return pid;
}

int exitStatus(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string logPath() {
    // The pid keeps test programs running side by side apart, the counter the servers within one
    // program.
    static int count = 0;
    return "/tmp/quintavo-server-test-" + std::to_string(getpid()) + "-" + std::to_string(++count) + ".log";
}

}  // namespace

ServerProcess::~ServerProcess() {
    if (m_pid > 0) {
        stop(SIGKILL);
    }
    if (!m_log.empty()) {
        unlink(m_log.c_str());
    }
}

bool ServerProcess::start(const std::vector<std::string>& arguments) {
    std::vector<std::string> all = {"--listen", "127.0.0.1:0"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    if (m_log.empty()) {
        m_log = logPath();
    }
    // Emptied before the server starts, so the port read is this run's.
    std::ofstream(m_log, std::ios::trunc).close();
    m_pid = spawn(all, m_log);
    const std::regex listening("listening on http://127\\.0\\.0\\.1:([0-9]+)/");
    // Waits up to about 20 s, 1000 rounds of 20 ms. On a timeout m_pid stays set, so stop or the
    // destructor can still end the child.
    for (int i = 0; i < 1000; ++i) {
        std::smatch match;
        // Must be a named string that outlives the search, because match holds iterators into it.
        const std::string text = readAll(m_log);
        if (std::regex_search(text, match, listening)) {
            m_port = std::stoi(match[1].str());
            return true;
        }
        int status = 0;
        // The server exited before listening and has just been reaped. Clearing the pid keeps the
        // destructor from signalling a number the system may reuse.
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

int ServerProcess::stop(int signal) {
    if (m_pid <= 0) {
        return -1;
    }
    kill(m_pid, signal);
    int status = 0;
    // Blocks until the child is gone, however long its shutdown takes.
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    return exitStatus(status);
}

std::string ServerProcess::log() const {
    return readAll(m_log);
}

int ServerProcess::run(const std::vector<std::string>& arguments, std::string& errors) {
    const std::string log = logPath();
    const pid_t pid = spawn(arguments, log);
    int status = 0;
    waitpid(pid, &status, 0);
    errors = readAll(log);
    unlink(log.c_str());
    return exitStatus(status);
}
