/*
 * Trims a submitted name and decides whether it may be stored. The trimmed bytes are decoded one
 * UTF-8 character at a time, and each character must pass a small punctuation and digit list or
 * the locale's letter test. The first failure ends the loop with its reason, and name then still
 * holds the trimmed text.
 */
#include "PlayerName.h"

#include <clocale>
#include <cwchar>
#include <cwctype>
#include <locale.h>

namespace {

// Letters as the C library's UTF-8 locale classifies them (every script), whatever the
// process's own locale.
locale_t utf8Locale() {
    // Created once on first use and kept for the life of the process; a null result makes
    // allowed() fall back to ASCII letters.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    return locale;
}

bool allowed(wchar_t c) {
    if (c == L' ' || c == L'-' || c == L'_' || c == L'.' || (c >= L'0' && c <= L'9')) {
        return true;
    }
    return utf8Locale() != locale_t(0) ? iswalpha_l(wint_t(c), utf8Locale()) != 0
                                       : ((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'));
}

}  // namespace

bool PlayerName::check(const std::string& raw, std::string& name, std::string& reason) {
    const std::size_t first = raw.find_first_not_of(' ');
    const std::size_t last = raw.find_last_not_of(' ');
    name = first == std::string::npos ? std::string() : raw.substr(first, last - first + 1);
    if (name.empty()) {
        reason = "a name needs 1 to 20 characters";
        return false;
    }
    // UTF-8 takes at most 4 bytes a character, so anything over 80 bytes is too long without
    // decoding it.
    if (name.size() > MAX_CHARACTERS * 4) {
        reason = "a name has at most 20 characters";
        return false;
    }
    // mbrtowc decodes by the calling thread's locale; uselocale switches this thread alone, and
    // the previous locale must be put back before returning.
    const locale_t previous = utf8Locale() != locale_t(0) ? uselocale(utf8Locale()) : locale_t(0);
    std::mbstate_t state{};
    std::size_t characters = 0;
    bool ok = true;
    for (std::size_t at = 0; at < name.size() && ok;) {
        wchar_t c = 0;
        const std::size_t used = std::mbrtowc(&c, name.data() + at, name.size() - at, &state);
        // Invalid and incomplete sequences come back as size_t(-1) and size_t(-2), both larger
        // than the bytes left; 0 means a NUL character.
        if (used == 0 || used > name.size() - at) {
            reason = "a name must be UTF-8 text";
            ok = false;
        } else if (!allowed(c)) {
            reason = "a name holds only letters, digits, spaces, '-', '_' and '.'";
            ok = false;
        } else {
            at += used;
            ++characters;
        }
    }
    if (previous != locale_t(0)) {
        uselocale(previous);
    }
    // Catches what the byte check lets through: 30 two-byte letters are only 60 bytes.
    if (ok && characters > MAX_CHARACTERS) {
        reason = "a name has at most 20 characters";
        ok = false;
    }
    return ok;
}
