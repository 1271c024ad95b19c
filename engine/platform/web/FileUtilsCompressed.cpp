#include <limits>

#include "qe/FileUtils.h"
#include "qe/Log.h"

// The page has no zlib (it keeps its replays plain): plain files read as they are, compressed
// ones are refused.

namespace qe {

bool FileUtils::readFileDecompressing(const std::string& path, std::string& contents) const {
    return readFileDecompressingUpTo(path, contents, std::numeric_limits<std::size_t>::max());
}

bool FileUtils::readFileDecompressingUpTo(const std::string& path, std::string& contents,
                                          std::size_t limit) const {
    if (!readFileUpTo(path, contents, limit)) {
        return false;
    }
    if (contents.size() >= 2 && static_cast<unsigned char>(contents[0]) == 0x1f &&
        static_cast<unsigned char>(contents[1]) == 0x8b) {
        log("FileUtils: %s is compressed; the web build reads only plain files", path.c_str());
        contents.clear();
        return false;
    }
    return true;
}

bool FileUtils::compressFile(const std::string& from, const std::string& /*to*/) const {
    log("FileUtils: the web build does not compress files (%s)", from.c_str());
    return false;
}

}  // namespace qe
