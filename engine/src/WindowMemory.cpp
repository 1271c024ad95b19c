/*
 * Keeps a window's width, height and fullscreen flag in a small text file in a data directory.
 * save() writes the text of serialize(), and load() hands the file to parse(), which changes the
 * caller's object only when the whole text is accepted. With an empty directory name both return
 * false before any file is touched.
 */
#include "qe/WindowMemory.h"

#include <cstdio>

#include "qe/FileUtils.h"

namespace qe {

namespace {

const char* const HEADER = "# Quintavo window, version 1\n";
// Larger than any display: a bigger number is not a size this host wrote.
constexpr int MAX_SIDE = 100000;

// Trailing slashes are dropped, so "data" and "data//" lead to the same file.
std::string pathIn(const std::string& dataDir) {
    std::string dir = dataDir;
    while (dir.size() > 1 && dir.back() == '/') {
        dir.pop_back();
    }
    return dir + "/" + WindowMemory::FILE_NAME;
}

}  // namespace

std::string WindowMemory::serialize() const {
    return std::string(HEADER) + "width " + std::to_string(width) + "\nheight " +
           std::to_string(height) + "\nfullscreen " + (fullscreen ? "true" : "false") + "\n";
}

bool WindowMemory::parse(const std::string& text, WindowMemory& out) {
    WindowMemory read;
    // Room for the seven letters that %7[a-z] may store and the closing NUL.
    char flag[8] = {};
    int consumed = 0;
    const std::string header(HEADER);
    // The header comparison comes first, as it proves the text long enough for the offset given to
    // sscanf. %n adds nothing to the count of 3; it stores how far the scan got, so text left over
    // after the last line is refused.
    if (text.compare(0, header.size(), header) != 0 ||
        std::sscanf(text.c_str() + header.size(), "width %d\nheight %d\nfullscreen %7[a-z]\n%n",
                    &read.width, &read.height, flag, &consumed) != 3 ||
        header.size() + std::size_t(consumed) != text.size()) {
        return false;
    }
    const std::string word(flag);
    if ((word != "true" && word != "false") || read.width < 1 || read.height < 1 ||
        read.width > MAX_SIDE || read.height > MAX_SIDE) {
        return false;
    }
    read.fullscreen = word == "true";
    out = read;
    return true;
}

bool WindowMemory::load(const std::string& dataDir, WindowMemory& out) {
    std::string text;
    return !dataDir.empty() && FileUtils::getInstance().readFile(pathIn(dataDir), text) &&
           parse(text, out);
}

bool WindowMemory::save(const std::string& dataDir) const {
    return !dataDir.empty() &&
           FileUtils::getInstance().writeFileAtomically(pathIn(dataDir), serialize(), true);
}

}  // namespace qe
