/*
 * Keeps integer and boolean values by key in memory and saves them as a small text file. open()
 * loads the file, and the setters change only the map and mark it dirty. endFrame() then picks the
 * kind of write: commit() without a sync or flush() with one. m_dirty means the map has changes
 * the file lacks, and m_unsynced means the last write has not been synced yet. A file that fails
 * to parse is moved aside and the store starts empty.
 */
#include "qe/Settings.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "qe/FileUtils.h"
#include "qe/Log.h"
#include "qe/Trace.h"

namespace qe {

namespace {

const char* const FILE_NAME = "settings.txt";
// The first line of every file this store writes; a file without it was not written whole.
const char* const HEADER = "# Quintavo settings, version 1";
// A store whose bad file could not be moved aside keeps its values in memory only, so the bad
// file is never overwritten.
bool g_writesBlocked = false;
// Keeps a run of failed writes to one log line, as endFrame() tries again while changes are
// pending.
bool g_writeFailureLogged = false;

// Keys are written as one word on a line.
bool isValidKey(const std::string& key) {
    if (key.empty() || key[0] == '#') {
        return false;
    }
    for (const char c : key) {
        // A space or line break inside a key would upset the split into three words when the file
        // is read back.
        if (c <= ' ' || c == 0x7f) {
            return false;
        }
    }
    return true;
}

bool parseInt(const std::string& text, int& out) {
    if (text.empty() || (text.size() > 1 && text[0] == '0') ||
        (text[0] == '-' && (text.size() == 1 || text[1] == '0'))) {
        return false;  // no leading zeros, no "-0": the writer never produces them
    }
    for (std::size_t i = text[0] == '-' ? 1 : 0; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    errno = 0;
    // The text is all digits by now, so strtoll reads it to the end. errno catches what overflows
    // long long, and the range check catches the rest, such as 3000000000.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (errno != 0 || value < INT_MIN || value > INT_MAX) {
        return false;
    }
    out = int(value);
    return true;
}

// Splits "A B C" into exactly three words separated by single spaces.
bool splitThree(const std::string& line, std::string words[3]) {
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        // For "volume int 7" the ends are 6, 10 and 12. Two spaces in a row make an empty word,
        // which fails below.
        const std::size_t end = i < 2 ? line.find(' ', start) : line.size();
        if (end == std::string::npos || end == start) {
            return false;
        }
        words[i] = line.substr(start, end - start);
        start = end + 1;
    }
    // The third word took the rest of the line, so a fourth word would show up as a space in it.
    return words[2].find(' ') == std::string::npos;
}

std::string asideName(const std::string& path) {
    const FileUtils& files = FileUtils::getInstance();
    // Takes the lowest free number, so files kept earlier are not replaced.
    for (int n = 1;; ++n) {
        std::string candidate = path + ".corrupt-" + std::to_string(n);
        if (!files.isFileExist(candidate)) {
            return candidate;
        }
    }
}

}  // namespace

Settings& Settings::getInstance() {
    static Settings settings;
    return settings;
}

std::string Settings::filePathIn(const std::string& dataDir) {
    std::string dir = dataDir;
    while (dir.size() > 1 && dir.back() == '/') {
        dir.pop_back();
    }
    return dir + "/" + FILE_NAME;
}

void Settings::open(const std::string& dataDir) {
    // Changes still pending belong to the old path and must be written before the map is cleared
    // and the path replaced.
    if (!m_path.empty() && (m_dirty || m_unsynced)) {
        flush();
    }
    m_values.clear();
    m_dirty = false;
    m_unsynced = false;
    g_writesBlocked = false;
    g_writeFailureLogged = false;
    if (dataDir.empty()) {
        log("Settings: no data directory; settings are kept in memory only");
        m_path.clear();
        return;
    }
    if (!FileUtils::getInstance().createDirectories(dataDir)) {
        log("Settings: cannot create the data directory %s", dataDir.c_str());
    }
    m_path = filePathIn(dataDir);
    load();
}

void Settings::load() {
    const FileUtils& files = FileUtils::getInstance();
    std::string text;
    // Cleared first, so an ENOENT left by some earlier call is not taken for a missing file.
    errno = 0;
    const bool read = files.readFile(m_path, text);
    if (!read && errno == ENOENT) {
        return;  // first run: defaults, no warning
    }
    if (read && parse(text)) {
        return;
    }
    m_values.clear();
    const std::string aside = asideName(m_path);
    if (files.renameFile(m_path, aside)) {
        log("Settings: warning: %s is %s; using defaults, the file was kept as %s", m_path.c_str(),
            read ? "corrupt" : "unreadable", aside.c_str());
    } else {
        g_writesBlocked = true;
        log("Settings: warning: %s is %s and cannot be moved aside; using defaults and not "
            "saving settings",
            m_path.c_str(), read ? "corrupt" : "unreadable");
    }
}

// All or nothing: the lines go into a local map that replaces m_values only after the last one
// passes, so a bad line leaves m_values as it was.
bool Settings::parse(const std::string& text) {
    const std::string header = std::string(HEADER) + "\n";
    // back() is reached only when the header matched, so the text is not empty there. The closing
    // line break also means that the find() below has a hit for each line.
    if (text.compare(0, header.size(), header) != 0 || text.back() != '\n') {
        return false;  // not ours, or cut short
    }
    std::map<std::string, Value> values;
    std::size_t start = header.size();
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        std::string words[3];
        // serialize() writes each key once, so a repeated key marks the file as bad.
        if (!splitThree(line, words) || !isValidKey(words[0]) || values.count(words[0]) != 0) {
            return false;
        }
        Value value;
        if (words[1] == "int") {
            if (!parseInt(words[2], value.number)) {
                return false;
            }
        } else if (words[1] == "bool" && (words[2] == "true" || words[2] == "false")) {
            value.isBool = true;
            value.number = words[2] == "true" ? 1 : 0;
        } else {
            return false;
        }
        values[words[0]] = value;
    }
    m_values = std::move(values);
    return true;
}

std::string Settings::serialize() const {
    std::string text = std::string(HEADER) + "\n";
    // The map is sorted by key, so equal contents give the same text.
    for (const auto& [key, value] : m_values) {
        text += key;
        if (value.isBool) {
            text += value.number != 0 ? " bool true\n" : " bool false\n";
        } else {
            text += " int " + std::to_string(value.number) + "\n";
        }
    }
    return text;
}

int Settings::getIntegerForKey(const std::string& key, int defaultValue) const {
    const auto it = m_values.find(key);
    // The stored type is not checked: a key saved as true reads as 1 here, and getBoolForKey()
    // takes any number but 0 as true.
    return it == m_values.end() ? defaultValue : it->second.number;
}

bool Settings::getBoolForKey(const std::string& key, bool defaultValue) const {
    const auto it = m_values.find(key);
    return it == m_values.end() ? defaultValue : it->second.number != 0;
}

void Settings::setIntegerForKey(const std::string& key, int value) {
    if (!isValidKey(key)) {
        log("Settings: refusing the key \"%s\" (it must be one word)", key.c_str());
        return;
    }
    if (Trace::getInstance().isOpen()) {
        Trace::getInstance().emit("setting", {{"key", Trace::str(key)}, {"value", Trace::num(value)}});
    }
    const auto it = m_values.find(key);
    // Storing the same value again causes no write. A change of type alone does count, since true
    // and 1 are written as different lines.
    if (it == m_values.end() || it->second.isBool || it->second.number != value) {
        m_dirty = true;
    }
    Value& stored = m_values[key];
    stored.isBool = false;
    stored.number = value;
}

void Settings::setBoolForKey(const std::string& key, bool value) {
    if (!isValidKey(key)) {
        log("Settings: refusing the key \"%s\" (it must be one word)", key.c_str());
        return;
    }
    Trace::getInstance().emit("setting",
                              {{"key", Trace::str(key)}, {"value", Trace::boolean(value)}});
    const auto it = m_values.find(key);
    if (it == m_values.end() || !it->second.isBool || (it->second.number != 0) != value) {
        m_dirty = true;
    }
    Value& stored = m_values[key];
    stored.isBool = true;
    stored.number = value ? 1 : 0;
}

// Writes without a sync and leaves m_unsynced set, so that a later flush() syncs the same contents
// even if nothing else changes. After a failure m_dirty stays set, which brings the retry.
void Settings::commit() {
    if (!m_dirty || m_path.empty() || g_writesBlocked) {
        return;
    }
    if (!FileUtils::getInstance().rewriteFileAtomically(m_path, serialize(), false)) {
        if (!g_writeFailureLogged) {
            log("Settings: cannot write %s; will retry", m_path.c_str());
            g_writeFailureLogged = true;
        }
        return;
    }
    g_writeFailureLogged = false;
    m_dirty = false;
    m_unsynced = true;
    ++m_writes;
}

void Settings::flush() {
    if ((!m_dirty && !m_unsynced) || m_path.empty() || g_writesBlocked) {
        return;
    }
    // Rewriting with a sync is the only portable way to sync through the atomic rename; the
    // file is small.
    if (FileUtils::getInstance().rewriteFileAtomically(m_path, serialize(), true)) {
        m_dirty = false;
        m_unsynced = false;
        ++m_writes;
    } else if (!g_writeFailureLogged) {
        log("Settings: cannot write %s; will retry", m_path.c_str());
        g_writeFailureLogged = true;
    }
}

void Settings::endFrame(double nowSeconds) {
    if (!m_dirty && !m_unsynced) {
        return;
    }
    // Synced writes come at least a second apart, with plain ones between. If the last sync was at
    // 10.0, a change at 10.4 is committed at once, and the first frame from 11.0 on flushes it.
    if (nowSeconds - m_lastSync >= 1.0) {
        flush();
        if (!m_unsynced) {
            m_lastSync = nowSeconds;
        }
    } else {
        commit();
    }
}

}  // namespace qe
