/*
 * Turns arbitrary bytes into text that can be shown on one line, and answers questions about UTF-8
 * boundaries. Everything rests on decode(), which either accepts one whole sequence or returns 0;
 * escape() and isUtf8() walk the string by the length it gives. On a 0, escape() writes that
 * single byte as hex and tries again at the next one, while isUtf8() stops.
 */
#include "qe/QuotedText.h"

#include <algorithm>
#include <cstdint>

namespace qe {

namespace {

const char* const HEX = "0123456789abcdef";

// Writes the highest digit first with leading zeros kept: value 10 with 2 digits gives 0a.
void appendHex(std::string& out, uint32_t value, int digits) {
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
        out += HEX[(value >> shift) & 15];
    }
}

// The length of the well-formed UTF-8 sequence at text[at] (1 to 4) and its code point; 0 when
// the bytes there are not one (a stray continuation byte, an overlong form, a surrogate, a
// sequence cut short).
std::size_t decode(const std::string& text, std::size_t at, uint32_t& point) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    // The smallest code point that needs this length. The bytes c0 80 decode to 0, below 0x80, and
    // so are refused as overlong.
    uint32_t min = 0;
    if (lead < 0x80) {
        point = lead;
        return 1;
    } else if ((lead & 0xe0) == 0xc0) {
        length = 2;
        min = 0x80;
        point = lead & 0x1f;
    } else if ((lead & 0xf0) == 0xe0) {
        length = 3;
        min = 0x800;
        point = lead & 0x0f;
    } else if ((lead & 0xf8) == 0xf0) {
        length = 4;
        min = 0x10000;
        point = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xc0) != 0x80) {
            return 0;
        }
        point = point << 6 | (next & 0x3f);
    }
    const bool surrogate = point >= 0xd800 && point <= 0xdfff;
    return point < min || point > 0x10ffff || surrogate ? 0 : length;
}

// Marks that change the direction of the text around them, so they could make a shown string read
// differently from its bytes.
bool reordersText(uint32_t point) {
    return point == 0x061c || point == 0x200e || point == 0x200f ||
           (point >= 0x202a && point <= 0x202e) || (point >= 0x2066 && point <= 0x2069);
}

bool isControl(uint32_t point) {
    return point < 0x20 || (point >= 0x7f && point < 0xa0);
}

}  // namespace

std::string QuotedText::escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        uint32_t point = 0;
        const std::size_t length = decode(text, at, point);
        if (length == 0) {
            out += "\\x";
            appendHex(out, static_cast<unsigned char>(text[at]), 2);
            ++at;
            continue;
        }
        // The backslash is doubled so that a literal one can't be taken for the start of an
        // escape.
        if (point == '\\') {
            out += "\\\\";
        } else if (isControl(point) && point < 0x80) {
            // Two digits serve ASCII controls only. Controls from 0x80 up take the four-digit
            // form, so \x80 and above always means a raw byte that did not decode.
            out += "\\x";
            appendHex(out, point, 2);
        } else if (isControl(point) || reordersText(point)) {
            out += "\\u";
            appendHex(out, point, 4);
        } else {
            out.append(text, at, length);
        }
        at += length;
    }
    return out;
}

std::string QuotedText::quote(const std::string& text) {
    return "'" + escape(text) + "'";
}

bool QuotedText::isUtf8(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size()) {
        uint32_t point = 0;
        const std::size_t length = decode(text, at, point);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

std::size_t QuotedText::lastCharLength(const std::string& text) {
    // A character is at most 4 bytes: try the longest sequence that ends at the last byte.
    for (std::size_t length = std::min<std::size_t>(4, text.size()); length > 1; --length) {
        uint32_t point = 0;
        if (decode(text, text.size() - length, point) == length) {
            return length;
        }
    }
    // A last byte that ends no longer sequence counts as one, whether ASCII or malformed, so
    // removing that many bytes always shortens non-empty text.
    return text.empty() ? 0 : 1;
}

}  // namespace qe
