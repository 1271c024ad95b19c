#include "Verifier.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

// The user a root server's games run as.
// The system calls that take a whole 32-bit user or group id (the plain ones do on 64-bit
// systems; 32-bit x86 and ARM kept 16-bit ones under the old numbers).
#ifdef SYS_setuid32
constexpr long SETUID_CALL = SYS_setuid32;
constexpr long SETGID_CALL = SYS_setgid32;
#else
constexpr long SETUID_CALL = SYS_setuid;
constexpr long SETGID_CALL = SYS_setgid;
#endif

struct Identity {
    bool drop = false;
    uid_t uid = 0;
    gid_t gid = 0;
};

Identity unprivileged() {
    Identity identity;
    if (geteuid() != 0) {
        return identity;
    }
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[4096];
    if (getpwnam_r("nobody", &entry, buffer, sizeof buffer, &found) == 0 && found) {
        identity = {true, found->pw_uid, found->pw_gid};
    } else {
        identity = {true, 65534, 65534};
    }
    return identity;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

std::string readFile(const std::string& path, std::size_t limit) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(limit, '\0');
    in.read(&bytes[0], std::streamsize(limit));
    bytes.resize(std::size_t(in.gcount()));
    return bytes;
}

// The last non-empty line of the game's standard error, shortened: the reason a replay failed.
std::string lastLine(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    std::string last;
    while (std::getline(lines, line)) {
        if (!line.empty()) {
            last = line;
        }
    }
    for (char& c : last) {
        if (static_cast<unsigned char>(c) < 0x20) {
            c = ' ';
        }
    }
    return last.size() > 300 ? last.substr(0, 300) : last;
}

Storage::Verdict rejected(std::string reason, std::optional<long long> score = std::nullopt) {
    Storage::Verdict verdict;
    verdict.reason = std::move(reason);
    verdict.score = score;
    return verdict;
}

// A failure of the server's own (no folder, no process, no executable): the game stays queued.
Storage::Verdict serverFault(Verifier::Run& run, std::string reason) {
    run.serverFault = true;
    return rejected(std::move(reason));
}

// How a process says an allocation failed (C++, the C library's programs): its peak size is no
// sign, since a child started with vfork counts the server's pages as its own until it execs.
bool outOfMemory(const std::string& errors) {
    for (const char* sign : {"bad_alloc", "memory exhausted", "out of memory", "Cannot allocate memory"}) {
        if (errors.find(sign) != std::string::npos) {
            return true;
        }
    }
    return false;
}

double seconds(const timeval& time) {
    return double(time.tv_sec) + double(time.tv_usec) / 1e6;
}

void closeInheritedDescriptors() {
#ifdef SYS_close_range
    if (syscall(SYS_close_range, 3U, ~0U, 0U) == 0) {
        return;
    }
#endif
    for (int fd = 3; fd < 65536; ++fd) {
        close(fd);
    }
}

}  // namespace

Verifier::Verifier(Options options) : m_options(std::move(options)) {}

bool Verifier::gameRunnable(const std::string& game) {
    const Identity identity = unprivileged();
    if (!identity.drop) {
        return access(game.c_str(), X_OK) == 0;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        const bool dropped = setgroups(0, nullptr) == 0 && setgid(identity.gid) == 0 && setuid(identity.uid) == 0;
        _exit(dropped && access(game.c_str(), X_OK) == 0 ? 0 : 1);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

Storage::Verdict Verifier::judge(const std::string& trace, const std::string& board, long long claimed) {
    int count = 0;
    std::string tracedBoard;
    long long score = 0;
    std::istringstream lines(trace);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find("\"ranked\"") == std::string::npos) {
            continue;
        }
        const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
        if (!event.is_object() || event.value("event", "") != "ranked") {
            continue;
        }
        ++count;
        const auto boardField = event.find("board");
        const auto scoreField = event.find("score");
        if (boardField == event.end() || !boardField->is_string() || scoreField == event.end() ||
            !scoreField->is_number_integer()) {
            return rejected("the game's ranked event has no board and score");
        }
        tracedBoard = boardField->get<std::string>();
        score = scoreField->get<long long>();
    }
    if (count == 0) {
        return rejected("never ends: the replay stops before the game's end screen");
    }
    if (count > 1) {
        return rejected("more than one ranked game in one replay");
    }
    if (tracedBoard != board) {
        return rejected("plays board " + tracedBoard + ", not " + board, score);
    }
    if (score != claimed) {
        return rejected("other score: the game scores " + std::to_string(score) + ", not the claimed " +
                            std::to_string(claimed),
                        score);
    }
    Storage::Verdict verdict;
    verdict.verified = true;
    verdict.score = score;
    return verdict;
}

Storage::Verdict Verifier::verify(const std::string& replayText, const std::string& board, long long claimed,
                                  const std::atomic<bool>* cancel, Run& run, bool& cancelled) const {
    cancelled = false;
    std::string pattern = m_options.tempRoot + "/quintavo-verify-XXXXXX";
    if (!mkdtemp(&pattern[0])) {
        return serverFault(run, std::string("no temporary folder: ") + std::strerror(errno));
    }
    const std::string dir = pattern;
    struct Cleanup {
        std::string dir;
        ~Cleanup() {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    } cleanup{dir};
    const Identity identity = unprivileged();
    const std::string replayPath = dir + "/replay.txt";
    const std::string tracePath = dir + "/trace.jsonl";
    const std::string errorPath = dir + "/stderr.txt";
    const std::string dataDir = dir + "/data";
    if (!writeFile(replayPath, replayText) || mkdir(dataDir.c_str(), 0700) != 0) {
        return serverFault(run, "cannot write the replay to a temporary folder");
    }
    if (identity.drop) {
        // The folder is the game's alone; the server, root, still reads and removes it.
        for (const std::string& path : {dir, dataDir, replayPath}) {
            if (chown(path.c_str(), identity.uid, identity.gid) != 0) {
                return serverFault(run, "cannot hand the temporary folder to nobody");
            }
        }
    }

    // Everything the child needs is made before it starts: after that, only system calls.
    const std::vector<std::string> arguments = {m_options.game, "--headless", "--fast", "--replay", replayPath,
                                                "--trace", tracePath, "--data-dir", dataDir};
    const std::vector<std::string> environment = {
        "PATH=/usr/bin:/bin", "HOME=" + dir, "TMPDIR=" + dir, "XDG_RUNTIME_DIR=" + dir, "LANG=C.UTF-8",
        "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& variable : environment) {
        envp.push_back(const_cast<char*>(variable.c_str()));
    }
    envp.push_back(nullptr);
    const rlim_t cpu = rlim_t(m_options.cpuSeconds);
    const rlimit cpuLimit = {cpu, cpu + 1};
    const rlimit memoryLimit = {rlim_t(m_options.addressSpace), rlim_t(m_options.addressSpace)};
    const rlimit fileLimit = {rlim_t(m_options.traceBytes), rlim_t(m_options.traceBytes)};
    const rlimit noCore = {0, 0};
    const rlimit files = {256, 256};

    const auto started = std::chrono::steady_clock::now();
    // vfork: the child borrows the server's memory until it execs, instead of copying the page
    // tables of a process with a thousand threads (a fork stalls every one of them meanwhile).
    // The child only makes system calls that change itself, then execs or exits: raw ones
    // where the C library would take a lock the server's threads share (glibc's setuid and
    // setgid walk every thread of the process under a lock, which a server killed at that
    // moment would never give back, leaving the child asleep for ever).
    const pid_t server = getpid();
    const pid_t pid = vfork();
    if (pid < 0) {
        return serverFault(run, std::string("vfork failed: ") + std::strerror(errno));
    }
    if (pid == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A server that died before the death signal was set would not send it.
        if (getppid() != server) {
            _exit(125);
        }
        prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
        const int in = open("/dev/null", O_RDONLY);
        const int err = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || err < 0 || dup2(in, 0) < 0 || dup2(in, 1) < 0 || dup2(err, 2) < 0) {
            _exit(125);
        }
        closeInheritedDescriptors();
        if (setrlimit(RLIMIT_CPU, &cpuLimit) != 0 || setrlimit(RLIMIT_FSIZE, &fileLimit) != 0 ||
            setrlimit(RLIMIT_CORE, &noCore) != 0 || setrlimit(RLIMIT_NOFILE, &files) != 0 ||
            (m_options.addressSpace > 0 && setrlimit(RLIMIT_AS, &memoryLimit) != 0)) {
            _exit(125);
        }
        if (identity.drop && (syscall(SYS_setgroups, 0, nullptr) != 0 || syscall(SETGID_CALL, identity.gid) != 0 ||
                              syscall(SETUID_CALL, identity.uid) != 0)) {
            _exit(125);
        }
        if (chdir(dir.c_str()) != 0) {
            _exit(125);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }

    int status = 0;
    rusage usage{};
    bool overTime = false;
    const auto deadline = started + std::chrono::seconds(m_options.wallSeconds);
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid || (done < 0 && errno != EINTR)) {
            break;
        }
        const bool stop = cancel && cancel->load();
        if (std::chrono::steady_clock::now() > deadline || stop) {
            overTime = !stop;
            cancelled = stop;
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
            while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
            }
            break;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
    // Whatever the game left running in its group goes with it.
    kill(-pid, SIGKILL);
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);

    if (cancelled) {
        return rejected("cancelled");
    }
    if (overTime) {
        return rejected("never ends: over the " + std::to_string(m_options.wallSeconds) +
                        " s of wall-clock time allowed");
    }
    std::string errors = lastLine(readFile(errorPath, 64 * 1024));
    // The game names the file it read: the reason names the replay, not the server's folder.
    for (std::size_t at = errors.find(replayPath); at != std::string::npos; at = errors.find(replayPath)) {
        errors.replace(at, replayPath.size(), "replay");
    }
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        if (signal == SIGXCPU || (signal == SIGKILL && run.cpuSeconds >= m_options.cpuSeconds)) {
            return rejected("over the " + std::to_string(m_options.cpuSeconds) + " s of CPU time allowed");
        }
        if (signal == SIGXFSZ) {
            return rejected("over the trace size allowed");
        }
        return rejected(outOfMemory(errors) ? "over the memory allowed"
                               : "the game crashed (signal " + std::to_string(signal) + ")" +
                                     (errors.empty() ? "" : ": " + errors));
    }
    const int code = WEXITSTATUS(status);
    if (code == 2) {
        return rejected("does not parse: " + (errors.empty() ? std::string("the game refused it") : errors));
    }
    if (code == 125 || code == 127) {
        return serverFault(run, "cannot start the game " + m_options.game);
    }
    if (code != 0) {
        return rejected(outOfMemory(errors) ? "over the memory allowed"
                               : "the game failed (exit " + std::to_string(code) + ")" +
                                     (errors.empty() ? "" : ": " + errors));
    }
    return judge(readFile(tracePath, m_options.traceBytes), board, claimed);
}
