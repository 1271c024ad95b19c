#include "qe/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>

#include "Platform.h"
#include "qe/LateResources.h"

// Swapping two names in one step (Linux's renameat2); elsewhere every write makes a new file.
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && defined(RENAME_EXCHANGE)
#define QE_RENAME_EXCHANGE 1
#endif

namespace qe {

namespace {

// A name that stays inside the resource folder: relative, and no ".." segment.
bool isSafeAssetName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos) {
        return false;
    }
    std::size_t start = 0;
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

template <typename Buffer>
bool readWhole(const std::string& path, Buffer& contents,
               std::size_t limit = std::numeric_limits<std::size_t>::max()) {
    contents.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    char chunk[16384];
    bool ok = true;
    while (contents.size() < limit) {
        const std::size_t want = std::min(sizeof chunk, limit - contents.size());
        const std::size_t n = std::fread(chunk, 1, want, file);
        contents.insert(contents.end(), chunk, chunk + n);
        if (n < want) {
            ok = std::ferror(file) == 0;
            break;
        }
    }
    std::fclose(file);
    return ok;
}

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

#if QE_RENAME_EXCHANGE
// With sync, waits until the file is on the disk; else only starts its writing (a file system
// that cannot start it early writes it later, which is no failure).
bool startWriteBack(int fd, bool sync) {
    if (sync) {
        return ::fsync(fd) == 0;
    }
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    return true;
}

bool writeAllAt(int fd, const std::string& contents) {
    std::size_t done = 0;
    while (done < contents.size()) {
        const ssize_t n = ::pwrite(fd, contents.data() + done, contents.size() - done, off_t(done));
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
#endif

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
    while (m_resourceDir.size() > 1 && m_resourceDir.back() == '/') {
        m_resourceDir.pop_back();
    }
}

void FileUtils::keepWritesIn(const std::string& dir) {
    m_writeFolder = dir;
    while (m_writeFolder.size() > 1 && m_writeFolder.back() == '/') {
        m_writeFolder.pop_back();
    }
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (!isSafeAssetName(name)) {
        return std::string();
    }
    const std::string path = m_resourceDir.empty() ? name : m_resourceDir + "/" + name;
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return LateResources::getInstance().isArriving(path) ? path : std::string();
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

bool FileUtils::readFileUpTo(const std::string& path, std::string& contents,
                             std::size_t limit) const {
    return readWhole(path, contents, limit);
}

namespace {

// Once path names its new version: with sync, the folder's entry goes to the disk too; the
// platform hears of the change (the web build mirrors the file into its storage).
bool finishReplace(const std::string& path, bool sync) {
    if (sync) {
        syncDirectory(parentOf(path));
    }
    platform::fileChanged(path);
    return true;
}

}  // namespace

bool FileUtils::writeFileAtomically(const std::string& path, const std::string& contents,
                                    bool sync) const {
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    bool ok = writeAll(fd, contents);
    if (ok && sync) {
        ok = ::fsync(fd) == 0;
    }
    ok = ::close(fd) == 0 && ok;
    if (ok) {
        ok = std::rename(temp.c_str(), path.c_str()) == 0;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    return finishReplace(path, sync);
}

bool FileUtils::rewriteFileAtomically(const std::string& path, const std::string& contents,
                                      bool sync) const {
#if QE_RENAME_EXCHANGE
    const std::string spare = path + ".spare";
    // The spare holds an earlier version of exactly this length: write over it and swap it
    // in. No file is made or deleted, which is what made each write slow. Its bytes start on
    // their way to the disk before the swap, as a new file's do; and a file keeps the length it
    // was made with, so even a power cut before they land leaves a whole earlier version.
    const int spareFd = ::open(spare.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (spareFd >= 0) {
        struct stat info;
        const bool fits = ::fstat(spareFd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1 &&
                          std::size_t(info.st_size) == contents.size() && !contents.empty();
        bool ok = fits && writeAllAt(spareFd, contents);
        if (ok) {
            ok = startWriteBack(spareFd, sync);
        }
        ok = ::close(spareFd) == 0 && ok;
        if (ok && ::renameat2(AT_FDCWD, spare.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
            return finishReplace(path, sync);
        }
    }

    // A new file. Its writing starts at once (as ext4 does for a file renamed over another),
    // so the name never points at blocks that are not on their way to the disk; the version it
    // replaces becomes the spare.
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    bool ok = writeAll(fd, contents);
    if (ok) {
        ok = startWriteBack(fd, sync);
    }
    ok = ::close(fd) == 0 && ok;
    if (ok) {
        if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
            if (std::rename(temp.c_str(), spare.c_str()) != 0) {
                ::unlink(temp.c_str());
            }
        } else {
            ok = std::rename(temp.c_str(), path.c_str()) == 0;
        }
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    return finishReplace(path, sync);
#else
    return writeFileAtomically(path, contents, sync);
#endif
}

bool FileUtils::renameFile(const std::string& from, const std::string& to) const {
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        return false;
    }
    platform::fileChanged(from);
    platform::fileChanged(to);
    return true;
}

bool FileUtils::removeFile(const std::string& path) const {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        return false;
    }
    platform::fileChanged(path);
    return true;
}

std::string FileUtils::makeTemporaryDirectory() const {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") +
                          "/quintavo-XXXXXX";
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
        if (!partial.empty() && ::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) {
            return false;
        }
        start = end + 1;
    }
    struct stat info;
    return ::stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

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

}  // namespace qe
