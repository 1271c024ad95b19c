#pragma once

#include <string>

/// The web build's folder served at `/`: a file is sent as its `.br` or `.gz` sibling when there
/// is one and the request accepts that encoding (Content-Encoding, Vary: Accept-Encoding), with
/// the type its extension names. Paths never leave the folder.
class SiteFiles {
public:
    struct File {
        std::string bytes;
        std::string type;
        std::string encoding;  ///< "", "br" or "gzip"
    };

    explicit SiteFiles(std::string root);

    bool enabled() const { return !m_root.empty(); }
    /// path is the request's (e.g. "/", "/index.html"); false when there is no such file.
    bool find(const std::string& path, const std::string& acceptEncoding, File& out) const;

    static std::string typeOf(const std::string& path);

private:
    std::string m_root;
};
