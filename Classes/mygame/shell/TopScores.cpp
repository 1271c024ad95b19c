/*
 * Keeps the best scores in memory, best first, and mirrors them to a text file beside the settings
 * file. The public calls go through entries(), which loads the file on first use and again
 * whenever the settings path has changed. add() finds the place, inserts, trims the list and saves
 * it whole. A file that parse() refuses is renamed rather than overwritten; if that fails,
 * writesBlocked stops saving until the next load.
 */
#include "mygame/shell/TopScores.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "qe/FileUtils.h"
#include "qe/LocalTime.h"
#include "qe/Log.h"
#include "qe/Settings.h"
#include "qe/Trace.h"

namespace {

// The first line of every file the list writes; a file without it was not written whole.
const char* const HEADER = "# Quintavo top scores, version 1";

// Checks the shape and the ranges of month and day, not the length of each month. Whatever today()
// returns passes.
bool isDate(const std::string& text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i != 4 && i != 7 && (text[i] < '0' || text[i] > '9')) {
            return false;
        }
    }
    const int month = (text[5] - '0') * 10 + (text[6] - '0');
    const int day = (text[8] - '0') * 10 + (text[9] - '0');
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

bool parseScore(const std::string& text, int& out)
{
    // Digits only, no leading zero (the writer never makes one), within int.
    if (text.empty() || text.size() > 10 || (text.size() > 1 && text[0] == '0')) {
        // Ten digits at most keep the sum below within long long; 2147483648 has ten and is
        // refused by the later limit.
        return false;
    }
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    if (value > 2147483647LL) {
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

// Takes the first free number, so a file kept earlier is not replaced by the rename.
std::string asideName(const std::string& path)
{
    const qe::FileUtils& files = qe::FileUtils::getInstance();
    for (int n = 1;; ++n) {
        std::string candidate = path + ".corrupt-" + std::to_string(n);
        if (!files.isFileExist(candidate)) {
            return candidate;
        }
    }
}

std::string today()
{
    const qe::LocalTime now = qe::LocalTime::now();
    char text[16];
    // The clamps hold the fields to 4, 2 and 2 digits, so the text is 10 characters and fits the
    // buffer.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", std::clamp(now.year, 0, 9999),
                  std::clamp(now.month, 1, 12), std::clamp(now.day, 1, 31));
    return text;
}

}  // namespace

TopScores& TopScores::getInstance()
{
    static TopScores scores;
    return scores;
}

std::string TopScores::filePath() const
{
    const std::string& settings = qe::Settings::getInstance().getFilePath();
    const std::size_t slash = settings.find_last_of('/');
    if (slash == std::string::npos) {
        // An empty path means the list lives in memory only: load() reads nothing and save()
        // writes nothing.
        return std::string();
    }
    return settings.substr(0, slash + 1) + FILE_NAME;
}

const std::vector<TopScores::Entry>& TopScores::entries()
{
    // The path is compared on each call, so scores from one settings folder are not shown or saved
    // in another.
    if (!loaded || loadedFrom != filePath()) {
        load();
    }
    return list;
}

void TopScores::load()
{
    loaded = true;
    loadedFrom = filePath();
    list.clear();
    // An index from 0, with -1 for none; newestPlace() adds 1, so none reads as place 0.
    newest = -1;
    writesBlocked = false;
    if (loadedFrom.empty()) {
        return;
    }
    const qe::FileUtils& files = qe::FileUtils::getInstance();
    std::string text;
    // Cleared first, so an ENOENT left by an earlier call cannot make an unreadable file look like
    // a missing one.
    errno = 0;
    const bool read = files.readFile(loadedFrom, text);
    if (!read && errno == ENOENT) {
        return;  // no game finished yet
    }
    if (read && parse(text, list)) {
        return;
    }
    list.clear();
    const std::string aside = asideName(loadedFrom);
    if (files.renameFile(loadedFrom, aside)) {
        qe::log("TopScores: warning: %s is %s; the list starts empty, the file was kept as %s",
                loadedFrom.c_str(), read ? "damaged" : "unreadable", aside.c_str());
    } else {
        // The file is still in place, so a save would destroy what could not be kept. Scores still
        // enter the list in memory.
        writesBlocked = true;
        qe::log("TopScores: warning: %s is %s and cannot be moved aside; scores are not saved",
                loadedFrom.c_str(), read ? "damaged" : "unreadable");
    }
}

int TopScores::add(int score) { return add(score, today()); }

int TopScores::newestPlace()
{
    // Called for its effect: a reload resets newest, so it must run before newest is read.
    entries();
    return newest + 1;
}

int TopScores::add(int score, const std::string& date)
{
    // Loads before inserting; a load afterwards would clear the new entry.
    entries();
    if (score <= 0 || !isDate(date)) {
        return 0;
    }
    // After every equal score: an older score keeps its place.
    const auto at = std::upper_bound(list.begin(), list.end(), score,
                                     [](int value, const Entry& entry) { return value > entry.score; });
    // With 90, 70, 70, 50 in the list, a new 70 goes in at index 3, before the 50, and gets place
    // 4.
    const int place = static_cast<int>(at - list.begin()) + 1;
    // In a full list, a score equal to the last one lands here too: nothing is inserted or saved.
    if (place > SIZE) {
        return 0;
    }
    list.insert(at, Entry{score, date});
    if (list.size() > static_cast<std::size_t>(SIZE)) {
        list.resize(SIZE);
    }
    newest = place - 1;
    // A failed write is only logged; the entry stays in memory and its place is still returned.
    save();
    qe::Trace& trace = qe::Trace::getInstance();
    if (trace.isOpen()) {
        trace.emit("topten", {{"score", qe::Trace::num(score)}, {"rank", qe::Trace::num(place)}});
    }
    return place;
}

void TopScores::save()
{
    if (loadedFrom.empty() || writesBlocked) {
        return;
    }
    // Synced at once: a game's end is rare, and a score the player saw enter must survive a crash.
    if (!qe::FileUtils::getInstance().writeFileAtomically(loadedFrom, serialize(list), true)) {
        qe::log("TopScores: cannot write %s", loadedFrom.c_str());
    }
}

// Each line ends in a newline, the last one included; parse() relies on that to notice a file cut
// short.
std::string TopScores::serialize(const std::vector<Entry>& entries)
{
    std::string text = std::string(HEADER) + "\n";
    for (const Entry& entry : entries) {
        text += std::to_string(entry.score) + " " + entry.date + "\n";
    }
    return text;
}

bool TopScores::parse(const std::string& text, std::vector<Entry>& out)
{
    const std::string header = std::string(HEADER) + "\n";
    // The header test comes first: once it passes the text is not empty, so back() is valid. A
    // header with no entries is a valid empty list.
    if (text.compare(0, header.size(), header) != 0 || text.back() != '\n') {
        return false;  // not ours, or cut short
    }
    std::vector<Entry> entries;
    std::size_t start = header.size();
    while (start < text.size()) {
        // Always found, since the text is known to end in a newline.
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const std::size_t space = line.find(' ');
        Entry entry;
        // parseScore() accepts "0", but add() never stores it, so it is refused here.
        if (space == std::string::npos || !parseScore(line.substr(0, space), entry.score) || entry.score <= 0) {
            return false;
        }
        // Takes all that follows the first space, so trailing characters make the date too long
        // and fail the file.
        entry.date = line.substr(space + 1);
        if (!isDate(entry.date)) {
            return false;
        }
        // Best first, at most ten: anything else was not written by this list.
        if (entries.size() >= static_cast<std::size_t>(SIZE) ||
            (!entries.empty() && entries.back().score < entry.score)) {
            return false;
        }
        entries.push_back(entry);
    }
    // Reached only when every line has passed, so a damaged file never leaves a partial list.
    out = std::move(entries);
    return true;
}
