#pragma once

#include <string>

/// Replays are stored gzip-compressed (zlib); decompression stops at a size limit, so a small
/// input that expands enormously costs no more than the limit.
class Gzip {
public:
    static std::string compress(const std::string& bytes);
    /// Gives false with reason on a damaged stream, and sets overLimit when the output would pass
    /// limit bytes.
    static bool decompress(const std::string& gzip, std::size_t limit, std::string& out,
                           std::string& reason, bool& overLimit);
};
