#pragma once

#include <cstddef>
#include <string>

namespace qe {

/// Text from outside (an argument, a file's line, a path) quoted for a one-line message: in
/// single quotes, with every byte that could break the line or change how it reads escaped.
/// Control characters (line feeds, escapes, DEL, and the C1 controls), the Unicode marks and
/// overrides that reorder text (U+061C, U+200E, U+200F, U+202A-U+202E, U+2066-U+2069) and bytes
/// that are not UTF-8 are written as \xHH or \uHHHH; and a '\' as \\. Anything
/// else, UTF-8 letters included, stays as it is.
class QuotedText {
public:
    static std::string quote(const std::string& text);
    /// The same escapes without the quotes around.
    static std::string escape(const std::string& text);
    /// Whether text is well-formed UTF-8 (no stray or cut-short sequence, overlong form or
    /// surrogate).
    static bool isUtf8(const std::string& text);
    /// The length of the last character of a non-empty UTF-8 text (1 for a byte that ends no
    /// well-formed sequence), so that it can be taken back whole.
    static std::size_t lastCharLength(const std::string& text);
};

}  // namespace qe
