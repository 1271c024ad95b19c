#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

/// quintavo-server run as its own process on a free loopback port, its log in a file.
class ServerProcess {
public:
    ServerProcess() = default;
    ~ServerProcess();

    /// Starts it with arguments (--listen 127.0.0.1:0 is added); false when it does not come up.
    bool start(const std::vector<std::string>& arguments);
    int port() const { return m_port; }
    /// Sends signal and waits: the exit status (128 + N for a signal N).
    int stop(int signal);
    /// Runs it to its end with arguments: the exit status and what it wrote on standard error.
    static int run(const std::vector<std::string>& arguments, std::string& errors);

    std::string log() const;

private:
    pid_t m_pid = -1;
    int m_port = -1;
    std::string m_log;
};
