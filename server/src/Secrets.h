#pragma once

#include <string>

/// Identifiers and tokens from the system's random bytes (getrandom), and the SHA-256 under which
/// a token is stored (OpenSSL): the database never holds a token itself.
class Secrets {
public:
    /// length characters of [A-Za-z0-9], each drawn uniformly (about 5.95 bits each).
    static std::string randomId(std::size_t length);
    /// 32 random bytes as 64 hexadecimal digits.
    static std::string token();
    /// The SHA-256 of text, as 64 hexadecimal digits.
    static std::string sha256(const std::string& text);
};
