/*
 * Turns the command line into settings in two steps. parse checks each option's value and stops at
 * the first bad one, leaving the settings already read in place; defaults then fills what is still
 * empty or 0 from the environment, the file system and the number of cores. The order matters:
 * defaults takes an empty string or 0 workers as not given, so run before parse it would create
 * the database's folder even when --db names another place.
 */
#include "ServerOptions.h"

#include <charconv>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>

#include "Limits.h"

namespace {

bool isDirectory(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// "/opt/bin/server" gives "/opt/bin" and a bare "server" gives "."; "/server" gives "", which
// still joins well, since defaults appends paths that start with '/'.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// The whole text must be the number: "20x" stops at the x and fails, as do "", " 20", "+20" and a
// value too large for long. out may have been written even when the range check fails.
bool parseInt(const std::string& text, long min, long max, long& out) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size() && out >= min &&
           out <= max;
}

// HOST:PORT, [IPV6]:PORT; only the port's range and the brackets are checked here, the address
// when it is bound.
bool parseListen(const std::string& text, std::string& host, int& port) {
    // The last colon, since an IPv6 host has its own: "[::1]:8090" splits into "[::1]" and "8090".
    std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        return false;
    }
    host = text.substr(0, colon);
    if (host.front() == '[') {
        // Three characters at least, so that "[]" is refused rather than leaving an empty host.
        if (host.back() != ']' || host.size() < 3) {
            return false;
        }
        host = host.substr(1, host.size() - 2);
    }
    long value = 0;
    if (!parseInt(text.substr(colon + 1), 0, 65535, value)) {
        return false;
    }
    port = int(value);
    return true;
}

}  // namespace

const char* ServerOptions::usage() {
    return "usage: quintavo-server [--listen HOST:PORT] [--db URL] [--site DIR] [--game PATH] [--workers N]\n"
           "                       [--rate N] [--verify-memory MIB] [--verify-seconds S]\n"
           "  --listen HOST:PORT  where to listen (127.0.0.1:8090; port 0: any free port)\n"
           "  --db URL            sqlite:PATH or postgresql://... (sqlite: in the XDG data folder)\n"
           "  --site DIR          a folder served at / (the web build's dist/ when present)\n"
           "  --game PATH         the executable that verifies replays (the quintavo beside this)\n"
           "  --workers N         replays verified at once (the number of cores)\n"
           "  --rate N            requests a second from one address, 0 for no limit (20)\n"
           "  --verify-memory MIB a verification's address space, 0 for no limit (2048)\n"
           "  --verify-seconds S  a verification's wall-clock time (20); a claim of a process that\n"
           "                      died is taken again 5 s after that\n";
}

bool ServerOptions::parse(const std::vector<std::string>& arguments, std::string& error) {
    // Set before the loop so that an option overrides them. For the rate and the memory 0 is a
    // value that can be given, so it can't mark a missing option as it does for workers.
    rate = Limits::REQUESTS_PER_SECOND;
    verifyMemoryMiB = long(Limits::VERIFY_ADDRESS_SPACE / (1024 * 1024));
    verifySeconds = Limits::VERIFY_WALL_SECONDS;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // The remaining arguments are still checked, so a bad one after --help fails all the same.
        if (option == "--help" || option == "-h") {
            help = true;
            continue;
        }
        if (option == "--version") {
            version = true;
            continue;
        }
        // Names are checked before a value is looked for, so a misspelt last option is reported as
        // unknown, not as lacking a value.
        if (option != "--listen" && option != "--db" && option != "--site" && option != "--game" &&
            option != "--workers" && option != "--rate" && option != "--verify-memory" &&
            option != "--verify-seconds") {
            error = "unknown option '" + option + "' (see --help)";
            return false;
        }
        if (i + 1 >= arguments.size()) {
            error = option + " needs a value";
            return false;
        }
        // Moves i past the value, so the loop doesn't read it as an option.
        const std::string& value = arguments[++i];
        long number = 0;
        if (option == "--listen" && !parseListen(value, host, port)) {
            error = "--listen needs HOST:PORT with a port from 0 to 65535, not '" + value + "'";
            return false;
        }
        if (option == "--db") {
            if (value.rfind("sqlite:", 0) != 0 && value.rfind("postgresql://", 0) != 0 &&
                value.rfind("postgres://", 0) != 0) {
                error = "--db needs sqlite:PATH or postgresql://..., not '" + value + "'";
                return false;
            }
            db = value;
        }
        if (option == "--site") {
            if (!isDirectory(value)) {
                error = "--site needs a folder, and '" + value + "' is none";
                return false;
            }
            site = value;
        }
        if (option == "--game") {
            // An empty value goes to realpath too, which fails on it; an absolute path is taken as
            // given.
            if (value.empty() || value[0] != '/') {
                // Verification runs in its own folder: a relative path would name another file.
                char* absolute = realpath(value.c_str(), nullptr);
                if (!absolute) {
                    error = "--game needs an executable, and '" + value + "' is none";
                    return false;
                }
                game = absolute;
                // realpath allocated this buffer with malloc, so free must release it.
                std::free(absolute);
            } else {
                game = value;
            }
        }
        if (option == "--workers") {
            if (!parseInt(value, 1, 256, number)) {
                error = "--workers needs a whole number from 1 to 256, not '" + value + "'";
                return false;
            }
            workers = int(number);
        }
        if (option == "--rate") {
            if (!parseInt(value, 0, 1000000, number)) {
                error = "--rate needs a whole number of requests a second (0: no limit), not '" + value + "'";
                return false;
            }
            rate = double(number);
        }
        if (option == "--verify-seconds") {
            if (!parseInt(value, 1, 3600, number)) {
                error = "--verify-seconds needs a whole number from 1 to 3600, not '" + value + "'";
                return false;
            }
            verifySeconds = int(number);
        }
        if (option == "--verify-memory") {
            if (!parseInt(value, 0, 1L << 20, number)) {
                error = "--verify-memory needs MiB, a whole number (0: no limit), not '" + value + "'";
                return false;
            }
            verifyMemoryMiB = number;
        }
    }
    return true;
}

void ServerOptions::defaults(const std::string& executable) {
    const std::string here = folderOf(executable);
    if (db.empty()) {
        const char* data = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        std::string folder = data && *data ? std::string(data)
                                           : std::string(home && *home ? home : ".") + "/.local/share";
        folder += "/quintavo-server";
        // The parents first: a fresh account may have no ~/.local/share yet.
        for (std::size_t at = 1; at != std::string::npos; at = folder.find('/', at + 1)) {
            // For "/home/a/.local/share/quintavo-server" this makes "/home", "/home/a" and so on
            // down to "share"; where a folder exists, mkdir fails and changes nothing. The last
            // part has no slash after it and is left to the mkdir below.
            mkdir(folder.substr(0, at).c_str(), 0755);
        }
        // The mode applies on creation: a folder that exists keeps its own.
        mkdir(folder.c_str(), 0700);
        db = "sqlite:" + folder + "/scores.db";
    }
    if (game.empty()) {
        game = here + "/quintavo";
    }
    if (site.empty()) {
        // The web build beside a build tree's server (build/ and build-web/ of one checkout), or an
        // installed page.
        for (const std::string& candidate : {here + "/../build-web/dist", here + "/../share/quintavo-server/site"}) {
            // The first folder found wins; with neither present, site stays "" and nothing is
            // served from it.
            if (isDirectory(candidate)) {
                site = candidate;
                break;
            }
        }
    }
    if (workers == 0) {
        // hardware_concurrency may return 0 when the count can't be told, hence the floor of one
        // worker.
        workers = int(std::max(1u, std::thread::hardware_concurrency()));
    }
}
