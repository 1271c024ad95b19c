/*
 * Writes text to a file through one owned descriptor, -1 while closed; opening empties the file,
 * and a failed write closes it, so later appends return false.
 */
#include "qe/AppendFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace qe {

AppendFile::~AppendFile() {
    close();
}

bool AppendFile::open(const std::string& path) {
    close();
    m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    return m_fd >= 0;
}

bool AppendFile::append(const std::string& text) {
    std::size_t done = 0;
    while (m_fd >= 0 && done < text.size()) {
        const ssize_t n = ::write(m_fd, text.data() + done, text.size() - done);
        // Interrupted writes are retried; after 4 of 10 bytes, the next pass writes the remaining
        // 6.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            close();
            return false;
        }
        done += std::size_t(n);
    }
    return m_fd >= 0;
}

void AppendFile::close() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

}  // namespace qe
