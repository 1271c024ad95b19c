#pragma once

#include <string>
#include <vector>

namespace qe {

/// Asset lookup and file access. Assets are found by their file names (which may contain a
/// folder, e.g. "fonts/Marker_Felt.ttf") in the resource folder.
class FileUtils {
public:
    static FileUtils& getInstance();

    void setResourceDirectory(const std::string& dir);
    const std::string& getResourceDirectory() const { return m_resourceDir; }
    /// The full path of an asset, or "" when it does not exist (a file still on its way to a
    /// page, see LateResources, has its path already). Names that try to leave the resource
    /// folder ("..", absolute paths) are refused.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& path) const;
    bool readFile(const std::string& path, std::string& contents) const;
    bool readFile(const std::string& path, std::vector<unsigned char>& contents) const;
    /// The first `limit` bytes of a file, or all of a shorter one: a caller that takes at most
    /// N bytes asks for N + 1 to tell a longer file, without ever holding more.
    bool readFileUpTo(const std::string& path, std::string& contents, std::size_t limit) const;
    /// Writes to path.tmp, optionally syncs it, then renames it over path.
    bool writeFileAtomically(const std::string& path, const std::string& contents, bool sync) const;
    /// The same replace for a small file rewritten often: the version replaced is kept as
    /// path.spare, and the next write of the same length goes over the spare, which then
    /// changes places with path in one step (where the system can swap two names; elsewhere it
    /// is writeFileAtomically). path always names a whole version, also after a kill or a power
    /// cut; each version's writing to the disk starts at once, and sync waits for it.
    bool rewriteFileAtomically(const std::string& path, const std::string& contents, bool sync) const;
    bool renameFile(const std::string& from, const std::string& to) const;
    /// True when the file is gone afterwards (also when it was never there).
    bool removeFile(const std::string& path) const;
    /// Reads a file that may be gzip-compressed (a plain one is read as it is).
    bool readFileDecompressing(const std::string& path, std::string& contents) const;
    /// The same, stopping after `limit` bytes of the text (as readFileUpTo): a small file that
    /// decompresses to gigabytes costs no more than the limit.
    bool readFileDecompressingUpTo(const std::string& path, std::string& contents,
                                   std::size_t limit) const;
    /// Writes a gzip-compressed copy of from at to (replaced atomically); from stays.
    bool compressFile(const std::string& from, const std::string& to) const;
    /// A new empty folder under the system's temporary folder, "" when none could be made.
    std::string makeTemporaryDirectory() const;
    /// Removes a folder and everything in it.
    bool removeDirectory(const std::string& dir) const;
    bool createDirectories(const std::string& dir) const;
    /// The user's data directory for the game (created if needed).
    std::string getWritablePath() const;
    /// Where the game may keep what it can make again (the driver's linked shader programs):
    /// $XDG_CACHE_HOME/quintavo, by default ~/.cache/quintavo, with a trailing slash; not
    /// created here. "" where there is no such folder.
    std::string getCachePath() const;
    /// The user's pictures folder: XDG_PICTURES_DIR of user-dirs.dirs (in $XDG_CONFIG_HOME, by
    /// default ~/.config), else ~/Pictures; "" without a home folder. Not created here.
    std::string getPicturesPath() const;
    /// Keeps every folder the game writes to inside dir from now on ("" lets go again): on the
    /// desktop the cache is dir/cache/ and the pictures folder dir/Pictures, so a run given a
    /// data folder, and every headless run, writes nowhere else (nothing in the user's home).
    void keepWritesIn(const std::string& dir);
    const std::string& getWriteFolder() const { return m_writeFolder; }
    /// The user's home folder (no trailing slash), "" when there is none.
    std::string getHomeDirectory() const;
    /// The pictures folder named by the text of a user-dirs.dirs file (lines such as
    /// XDG_PICTURES_DIR="$HOME/Pictures"), "" when it names none.
    static std::string picturesFromUserDirs(const std::string& text, const std::string& home);
    /// The folder the running executable is in (no trailing slash), "" when it cannot be told.
    std::string getExecutableDirectory() const;

private:
    FileUtils() = default;
    std::string m_resourceDir;
    std::string m_writeFolder;
};

}  // namespace qe
