#pragma once

#include <map>
#include <string>

namespace qe {

/// The persisted key-value store: integers and booleans by key.
///
/// The store lives in one file in the data directory. Values set during a frame are written
/// together at the end of that frame to a temporary file that is renamed over the old one, so
/// an interrupted write never leaves a half-written file; the file is synced to disk at most
/// about once a second and on flush() (the host calls it when the app pauses or quits). A
/// missing file means defaults; an unreadable or corrupt one means defaults plus a warning,
/// and the bad file is kept aside (renamed), never overwritten.
class Settings {
public:
    static Settings& getInstance();

    /// Points the store at a data directory and loads it (the host calls it at start-up).
    /// Any pending values of an earlier directory are written first.
    void open(const std::string& dataDir);
    const std::string& getFilePath() const { return m_path; }
    /// The file the store keeps in a data directory (what open(dataDir) reads).
    static std::string filePathIn(const std::string& dataDir);

    int getIntegerForKey(const std::string& key, int defaultValue) const;
    void setIntegerForKey(const std::string& key, int value);
    bool getBoolForKey(const std::string& key, bool defaultValue) const;
    void setBoolForKey(const std::string& key, bool value);

    /// Writes pending sets now (atomic replace), without syncing to disk.
    void commit();
    /// Writes pending sets and syncs the file to disk.
    void flush();
    /// Called by the director at the end of each frame with the real time in seconds: commit,
    /// and sync if a second passed.
    void endFrame(double nowSeconds);
    bool hasPendingWrites() const { return m_dirty; }
    /// How many times the file was written (one per frame with sets at most).
    int getWriteCount() const { return m_writes; }

private:
    Settings() = default;
    void load();
    std::string serialize() const;
    bool parse(const std::string& text);

    struct Value {
        bool isBool = false;
        int number = 0;
    };
    std::map<std::string, Value> m_values;
    std::string m_path;
    bool m_dirty = false;
    bool m_unsynced = false;
    double m_lastSync = 0.0;
    int m_writes = 0;
};

}  // namespace qe
