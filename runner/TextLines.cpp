/*
 * Hands out a text line by line and stops at the first line that breaks a size limit, with a
 * message that names it. read() loads the file into a string the caller owns; a TextLines then
 * walks that string with m_start, the offset of the next line.
 */
#include "TextLines.h"

#include "qe/FileUtils.h"
#include "qe/QuotedText.h"

bool TextLines::read(const std::string& path, bool decompress, const std::string& what,
                     std::string& text, std::string& error) {
    const qe::FileUtils& files = qe::FileUtils::getInstance();
    // The extra byte lets next() tell a text that just fills the limit from one that goes on.
    const std::size_t limit = InputLimits::MAX_TEXT_BYTES + 1;
    const bool read = decompress ? files.readFileDecompressingUpTo(path, text, limit)
                                 : files.readFileUpTo(path, text, limit);
    if (!read) {
        text.clear();
        error = qe::QuotedText::escape(path) + ": cannot read the " + what;
        return false;
    }
    return true;
}

TextLines::TextLines(const std::string& text, const std::string& name, std::size_t maxTextBytes,
                     std::size_t maxLineBytes)
    : m_text(text), m_name(name), m_maxTextBytes(maxTextBytes), m_maxLineBytes(maxLineBytes) {}

bool TextLines::next(std::string& line) {
    // An error stays: once it is set, further calls return false too.
    if (!m_error.empty() || m_start >= m_text.size()) {
        return false;
    }
    std::size_t end = m_text.find('\n', m_start);
    m_hadLineFeed = end != std::string::npos;
    if (!m_hadLineFeed) {
        end = m_text.size();
    }
    ++m_number;
    // A text over its limit was read one byte past it: the lines before the limit are read,
    // the one it falls in is where the text is refused.
    if (m_text.size() > m_maxTextBytes && end >= m_maxTextBytes) {
        m_error = at("the text goes on past " + std::to_string(m_maxTextBytes) +
                     " bytes, more than any run records");
        return false;
    }
    if (end - m_start > m_maxLineBytes) {
        m_error = at("the line is longer than " + std::to_string(m_maxLineBytes) + " bytes");
        return false;
    }
    line.assign(m_text, m_start, end - m_start);
    // Without a line feed this is one past the size, hence the >= above; "a\n" gives one line, not
    // a second empty one.
    m_start = end + 1;
    return true;
}

std::string TextLines::at(const std::string& reason) const {
    return qe::QuotedText::escape(m_name) + ":" + std::to_string(m_number) + ": " + reason;
}
