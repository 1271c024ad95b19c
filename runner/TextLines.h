#pragma once

#include <cstddef>
#include <string>

#include "InputLimits.h"

/// The lines of an input script's or a replay's text, one after the other, within the
/// InputLimits: a text or a line over its limit ends the reading with "NAME:LINE: reason".
/// read() takes a file without ever holding more of it than the limit and a byte.
class TextLines {
public:
    /// Reads path (gzip-compressed or plain with decompress, else plain) into text, at most
    /// one byte past the limit; false with "PATH: cannot read ..." when it cannot be read.
    static bool read(const std::string& path, bool decompress, const std::string& what,
                     std::string& text, std::string& error);

    /// text and name must outlive this; name stands for the file in messages. The limits are
    /// InputLimits' unless a test asks for smaller ones.
    TextLines(const std::string& text, const std::string& name,
              std::size_t maxTextBytes = InputLimits::MAX_TEXT_BYTES,
              std::size_t maxLineBytes = InputLimits::MAX_LINE_BYTES);

    /// The next line without its line feed; false at the end of the text, or with error()
    /// set when the text or the line is too long.
    bool next(std::string& line);
    /// The number of the line next() gave last, from 1.
    int number() const { return m_number; }
    /// Whether that line ended with a line feed (the last line of a text may not).
    bool hadLineFeed() const { return m_hadLineFeed; }
    /// "" while all is well.
    const std::string& error() const { return m_error; }
    /// "NAME:LINE: reason" for the line next() gave last.
    std::string at(const std::string& reason) const;

private:
    const std::string& m_text;
    const std::string& m_name;
    std::size_t m_maxTextBytes;
    std::size_t m_maxLineBytes;
    std::size_t m_start = 0;
    int m_number = 0;
    bool m_hadLineFeed = false;
    std::string m_error;
};
