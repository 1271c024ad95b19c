/*
 * Reads gzip files into strings and writes them from plain files, through zlib's gz calls. Both
 * readers share one chunked loop, the unlimited one passing the largest size_t as its limit; zlib
 * also hands over files without a gzip header unchanged.
 */
#include <unistd.h>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <limits>

#include "qe/FileUtils.h"

// gzip files through zlib: the desktop keeps its replays compressed.

namespace qe {

bool FileUtils::readFileDecompressing(const std::string& path, std::string& contents) const {
    return readFileDecompressingUpTo(path, contents, std::numeric_limits<std::size_t>::max());
}

bool FileUtils::readFileDecompressingUpTo(const std::string& path, std::string& contents,
                                          std::size_t limit) const {
    contents.clear();
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    char chunk[16384];
    int n = 0;
    while (contents.size() < limit &&
           (n = gzread(file, chunk, unsigned(std::min(sizeof chunk, limit - contents.size())))) >
               0) {
        contents.append(chunk, std::size_t(n));
    }
    // Reaching the limit counts as success, and whatever follows in the file is neither read nor
    // checked.
    if (contents.size() >= limit) {
        gzclose(file);
        return true;
    }
    // A compressed file cut short still gives what came before the cut, as a plain file does.
    int error = Z_OK;
    // The error must be fetched before gzclose, which frees the handle.
    gzerror(file, &error);
    gzclose(file);
    return n == 0 || error == Z_BUF_ERROR;
}

bool FileUtils::compressFile(const std::string& from, const std::string& to) const {
    std::string text;
    if (!readFile(from, text)) {
        return false;
    }
    // Written beside the target and renamed over it, so a failed write leaves an existing target
    // untouched.
    const std::string temp = to + ".tmp";
    gzFile file = gzopen(temp.c_str(), "wb9");
    if (file == nullptr) {
        return false;
    }
    bool ok = text.empty() || gzwrite(file, text.data(), unsigned(text.size())) == int(text.size());
    // gzclose flushes buffered data, so its result counts; it stands first to run even after a
    // failed write.
    ok = gzclose(file) == Z_OK && ok;
    if (ok) {
        ok = std::rename(temp.c_str(), to.c_str()) == 0;
    }
    if (!ok) {
        ::unlink(temp.c_str());
    }
    return ok;
}

}  // namespace qe
