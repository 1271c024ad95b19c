#pragma once

#include <string>

namespace qe {

/// A file written as a log: each append goes to the operating system at once, so a process
/// killed at any moment leaves every append before it on disk (the last one perhaps cut short).
class AppendFile {
public:
    AppendFile() = default;
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    /// Creates the file, or empties it. False when it cannot be written.
    bool open(const std::string& path);
    bool isOpen() const { return m_fd >= 0; }
    /// Writes all of text at the end. False (and the file closed) on a write error.
    bool append(const std::string& text);
    void close();

private:
    int m_fd = -1;
};

}  // namespace qe
