/*
 * Resolves resource names to paths, reads and writes whole files, packs them with zlib, and finds
 * the folders the game works from. setResourceDirectory must run before fullPathForFilename if
 * names are to resolve under a folder; until then they are relative to the working directory. The
 * other methods take paths as given and do not consult that folder. Failure is told by false or an
 * empty string, and a reader that fails may leave part of the data in its output. Files are
 * replaced by filling a ".tmp" neighbour and renaming it over the target, so a reader sees the old
 * contents or the new, not a mixture.
 */
#include "qe/FileUtils.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "qe/Log.h"

namespace qe {

namespace {

// A name that stays inside the resource folder: relative, and no ".." segment.
bool isSafeAssetName(const std::string& name) {
    // An embedded NUL is refused because stat takes a C string and would stop there, testing a
    // shorter name than the one checked here.
    if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos) {
        return false;
    }
    std::size_t start = 0;
    // Whole segments are compared, so "a..b" passes, while "a/../b" yields "a", then "..", and is
    // refused. The last segment sets start to size + 1, which ends the loop.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) {
            end = name.size();
        }
        if (name.compare(start, end - start, "..") == 0) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// One body serves both the string and the byte vector overloads of readFile, needing only clear,
// insert and end from the buffer.
template <typename Buffer>
bool readWhole(const std::string& path, Buffer& contents) {
    contents.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    char chunk[16384];
    bool ok = true;
    for (;;) {
        const std::size_t n = std::fread(chunk, 1, sizeof chunk, file);
        contents.insert(contents.end(), chunk, chunk + n);
        // A short read means end of file or an error, and only ferror tells which. A file of
        // exactly 16384 bytes takes a second read that returns 0.
        if (n < sizeof chunk) {
            ok = std::ferror(file) == 0;
            break;
        }
    }
    std::fclose(file);
    return ok;
}

// write may accept fewer bytes than offered: if 4096 of 10000 go through, the next call starts at
// offset 4096 and offers 5904. A signal arriving before anything was written just repeats the
// call.
bool writeAll(int fd, const std::string& contents) {
    std::size_t done = 0;
    while (done < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

// Gives a folder that can be opened: "a/b.txt" gives "a", "/b.txt" gives "/", and a bare "b.txt"
// gives ".".
std::string parentOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// After a rename the directory entry itself must reach the disk too.
void syncDirectory(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

void FileUtils::setResourceDirectory(const std::string& dir) {
    m_resourceDir = dir;
    // Stops at one character so that the root folder "/" is not trimmed to an empty string, which
    // would mean no resource folder.
    while (m_resourceDir.size() > 1 && m_resourceDir.back() == '/') {
        m_resourceDir.pop_back();
    }
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (!isSafeAssetName(name)) {
        return std::string();
    }
    const std::string path = m_resourceDir.empty() ? name : m_resourceDir + "/" + name;
    struct stat info;
    // Folders and other non-regular files count as not found, so a non-empty result names a
    // regular file at the time of the call.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::string();
    }
    return path;
}

bool FileUtils::isFileExist(const std::string& path) const {
    struct stat info;
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool FileUtils::readFile(const std::string& path, std::string& contents) const {
    return readWhole(path, contents);
}

bool FileUtils::readFile(const std::string& path, std::vector<unsigned char>& contents) const {
    return readWhole(path, contents);
}

// The temporary file sits beside the target because rename cannot cross file systems. On failure
// the old target stays as it was. Two writers of one path would share the same temporary name.
bool FileUtils::writeFileAtomically(const std::string& path, const std::string& contents,
                                    bool sync) const {
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    bool ok = writeAll(fd, contents);
    // The data has to reach the disk before the rename does; otherwise a power cut could leave the
    // new name pointing at incomplete contents.
    if (ok && sync) {
        ok = ::fsync(fd) == 0;
    }
    // close stands first in the expression so the descriptor is released even after a failed
    // write, and its own error still counts.
    ok = ::close(fd) == 0 && ok;
    if (ok) {
        ok = std::rename(temp.c_str(), path.c_str()) == 0;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // By now the new file is in place, so trouble syncing the folder does not turn the result into
    // a failure.
    if (sync) {
        syncDirectory(parentOf(path));
    }
    return true;
}

bool FileUtils::renameFile(const std::string& from, const std::string& to) const {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool FileUtils::removeFile(const std::string& path) const {
    // A file that is already absent counts as removed.
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

// gzread passes data without a gzip header through unchanged, so plain files can be read here too.
bool FileUtils::readFileDecompressing(const std::string& path, std::string& contents) const {
    contents.clear();
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    char chunk[16384];
    int n = 0;
    while ((n = gzread(file, chunk, sizeof chunk)) > 0) {
        contents.append(chunk, std::size_t(n));
    }
    // A compressed file cut short still gives what came before the cut, as a plain file does.
    int error = Z_OK;
    // The error state belongs to the open handle, so it has to be fetched before gzclose frees it.
    gzerror(file, &error);
    gzclose(file);
    return n == 0 || error == Z_BUF_ERROR;
}

// Holds the whole source in memory and leaves it on disk. Unlike writeFileAtomically with sync
// set, nothing here forces the result to the disk.
bool FileUtils::compressFile(const std::string& from, const std::string& to) const {
    std::string text;
    if (!readWhole(from, text)) {
        return false;
    }
    const std::string temp = to + ".tmp";
    gzFile file = gzopen(temp.c_str(), "wb9");
    if (file == nullptr) {
        return false;
    }
    bool ok = text.empty() || gzwrite(file, text.data(), unsigned(text.size())) == int(text.size());
    // gzclose writes out what zlib still buffers, so a full disk may show up only here. It is
    // called first so the handle is closed even when gzwrite failed.
    ok = gzclose(file) == Z_OK && ok;
    if (ok) {
        ok = std::rename(temp.c_str(), to.c_str()) == 0;
    }
    if (!ok) {
        ::unlink(temp.c_str());
    }
    return ok;
}

std::string FileUtils::makeTemporaryDirectory() const {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") +
                          "/quintavo-XXXXXX";
    // mkdtemp replaces the X characters in place, so pattern holds the real folder name
    // afterwards.
    if (::mkdtemp(&pattern[0]) == nullptr) {
        return std::string();
    }
    return pattern;
}

bool FileUtils::removeDirectory(const std::string& dir) const {
    std::error_code error;
    std::filesystem::remove_all(dir, error);
    return !error;
}

bool FileUtils::createDirectories(const std::string& dir) const {
    if (dir.empty()) {
        return false;
    }
    std::string partial;
    std::size_t start = 0;
    while (start <= dir.size()) {
        std::size_t end = dir.find('/', start);
        if (end == std::string::npos) {
            end = dir.size();
        }
        partial = dir.substr(0, end);
        // An existing entry is accepted at each step: for "/a/b" the empty prefix is skipped, then
        // "/a" and "/a/b" are tried. EEXIST is also reported for a plain file, hence the final
        // stat.
        if (!partial.empty() && ::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) {
            return false;
        }
        start = end + 1;
    }
    struct stat info;
    return ::stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string FileUtils::getWritablePath() const {
    char* pref = SDL_GetPrefPath("Quintavo", "Quintavo");
    if (pref == nullptr) {
        log("FileUtils: no user data directory: %s", SDL_GetError());
        return std::string();
    }
    std::string path(pref);
    // SDL allocated this string, so SDL_free must release it, after the copy is taken.
    SDL_free(pref);
    return path;
}

// Later valid lines override earlier ones, and malformed ones are skipped. With home "/home/a",
// the value "$HOME/Pics/" becomes "/home/a/Pics". The home argument should carry no trailing
// slash, or the comparison with it below would miss.
std::string FileUtils::picturesFromUserDirs(const std::string& text, const std::string& home) {
    const std::string key = "XDG_PICTURES_DIR=";
    std::size_t start = 0;
    std::string found;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        start = end + 1;
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line.compare(first, key.size(), key) != 0) {
            continue;
        }
        std::string value = line.substr(first + key.size());
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r')) {
            value.pop_back();
        }
        // The value is quoted, and either absolute or relative to $HOME.
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') {
            continue;
        }
        value = value.substr(1, value.size() - 2);
        if (value.compare(0, 5, "$HOME") == 0) {
            if (home.empty()) {
                continue;
            }
            value = home + value.substr(5);
        } else if (value.empty() || value.front() != '/') {
            continue;
        }
        while (value.size() > 1 && value.back() == '/') {
            value.pop_back();
        }
        // A pictures folder set to the home folder itself means "none" to the XDG tools.
        found = value == home ? std::string() : value;
    }
    return found;
}

std::string FileUtils::getHomeDirectory() const {
    const char* homeVar = SDL_getenv("HOME");
    std::string home = homeVar != nullptr ? homeVar : "";
    while (home.size() > 1 && home.back() == '/') {
        home.pop_back();
    }
    return home;
}

std::string FileUtils::getPicturesPath() const {
    const std::string home = getHomeDirectory();
    const char* configVar = SDL_getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as the XDG convention asks, and ~/.config is used
    // instead.
    std::string config = configVar != nullptr && configVar[0] == '/' ? configVar : "";
    if (config.empty() && !home.empty()) {
        config = home + "/.config";
    }
    std::string text;
    if (!config.empty() && readFile(config + "/user-dirs.dirs", text)) {
        std::string dir = picturesFromUserDirs(text, home);
        if (!dir.empty()) {
            return dir;
        }
    }
    // Reached when the settings file is unreadable or names no usable folder. The path is not
    // checked for existence.
    return home.empty() ? std::string() : home + "/Pictures";
}

std::string FileUtils::getExecutableDirectory() const {
    // SDL reads the executable's own link (/proc/self/exe on Linux), so the answer does not
    // depend on the working directory or on how the program was started.
    char* base = SDL_GetBasePath();
    if (base == nullptr) {
        return std::string();
    }
    std::string path(base);
    SDL_free(base);
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

}  // namespace qe
