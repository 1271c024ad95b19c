/*
 * Answers a request path with a file's bytes, media type and encoding from one folder. find checks
 * the path as text, then looks for the plain file, then for a compressed sibling the client
 * accepts. The folder is read on each call and nothing is cached, so a changed file shows at the
 * next request; an empty root turns find off.
 */
#include "SiteFiles.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

bool isFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// An empty file counts as read: inserting no characters sets the fail bit on bytes, not on in,
// whose state is returned.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    out = bytes.str();
    return bool(in);
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// An encoding the client accepts, named in Accept-Encoding (a q=0 entry refuses it).
bool accepts(const std::string& header, const std::string& encoding) {
    std::istringstream entries(header);
    std::string entry;
    while (std::getline(entries, entry, ',')) {
        const std::size_t start = entry.find_first_not_of(' ');
        if (start == std::string::npos) {
            continue;
        }
        // "gzip;q=0.5" gives "gzip"; with no space or semicolon after the name the count is huge
        // and substr stops at the end.
        const std::string name = entry.substr(start, entry.find_first_of(" ;", start) - start);
        if (name == encoding) {
            return entry.find("q=0") == std::string::npos || entry.find("q=0.") != std::string::npos;
        }
    }
    return false;
}

// A request path that stays inside the folder: no "..", no backslash, no NUL.
bool isSafe(const std::string& path) {
    if (path.empty() || path[0] != '/' || path.find('\\') != std::string::npos ||
        path.find('\0') != std::string::npos) {
        return false;
    }
    std::istringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/')) {
        // Whole parts are compared, so "/a..b.js" passes while "/a/../b.js" does not.
        if (part == ".." || part == ".") {
            return false;
        }
    }
    return true;
}

}  // namespace

SiteFiles::SiteFiles(std::string root) : m_root(std::move(root)) {}

std::string SiteFiles::typeOf(const std::string& path) {
    static const std::pair<const char*, const char*> TYPES[] = {
        {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"}, {".wasm", "application/wasm"},
        {".css", "text/css; charset=utf-8"}, {".json", "application/json"},
        {".png", "image/png"}, {".jpg", "image/jpeg"}, {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"}, {".ogg", "audio/ogg"}, {".mp3", "audio/mpeg"},
        {".wav", "audio/wav"}, {".ttf", "font/ttf"}, {".woff2", "font/woff2"},
        {".txt", "text/plain; charset=utf-8"}, {".data", "application/octet-stream"},
        {".webmanifest", "application/manifest+json"},
    };
    // The match is case-sensitive: "A.PNG" gets the fallback type.
    for (const auto& type : TYPES) {
        if (endsWith(path, type.first)) {
            return type.second;
        }
    }
    return "application/octet-stream";
}

bool SiteFiles::find(const std::string& path, const std::string& acceptEncoding, File& out) const {
    if (!enabled() || !isSafe(path)) {
        return false;
    }
    std::string name = path;
    if (name.back() == '/') {
        name += "index.html";
    }
    const std::string full = m_root + name;
    // The plain file must exist even when a compressed sibling would be sent.
    if (!isFile(full)) {
        return false;
    }
    // Taken from the name without .br or .gz, so app.js.br is still sent as JavaScript.
    out.type = typeOf(name);
    const std::pair<const char*, const char*> encodings[] = {{"br", ".br"}, {"gzip", ".gz"}};
    // Brotli is tried first, whatever order or weights the header gives.
    for (const auto& encoding : encodings) {
        if (accepts(acceptEncoding, encoding.first) && isFile(full + encoding.second)) {
            out.encoding = encoding.first;
            return readFile(full + encoding.second, out.bytes);
        }
    }
    // out may still hold the encoding of an earlier answer.
    out.encoding.clear();
    return readFile(full, out.bytes);
}
