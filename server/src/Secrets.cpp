/*
 * Draws random strings from the kernel's generator and writes raw bytes and digests as lowercase
 * hex. Random bytes come through randomBytes, which fills the whole buffer or throws, so no caller
 * sees a partly filled one. Nothing is kept between calls.
 */
#include "Secrets.h"

#include <cerrno>
#include <stdexcept>
#include <sys/random.h>

#include <openssl/evp.h>

namespace {

const char* const HEX = "0123456789abcdef";
const char* const ALPHANUMERIC = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Fills out from the kernel's generator; it blocks only before the pool is first seeded, at boot.
void randomBytes(unsigned char* out, std::size_t size) {
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t got = getrandom(out + filled, size - filled, 0);
        if (got < 0 && errno != EINTR) {
            throw std::runtime_error("getrandom failed");
        }
        // An interrupted call gives -1 and adds nothing; a short read moves filled on, so the next
        // call asks for just the rest.
        filled += got > 0 ? std::size_t(got) : 0;
    }
}

std::string hex(const unsigned char* bytes, std::size_t size) {
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        // High half first: 0x3f becomes "3f".
        out += HEX[bytes[i] >> 4];
        out += HEX[bytes[i] & 15];
    }
    return out;
}

}  // namespace

std::string Secrets::randomId(std::size_t length) {
    std::string out;
    unsigned char buffer[64];
    while (out.size() < length) {
        randomBytes(buffer, sizeof buffer);
        for (const unsigned char byte : buffer) {
            // 248 = 4 * 62: bytes above would favour the first characters.
            if (byte < 248 && out.size() < length) {
                // Byte 61 gives '9' and byte 62 wraps round to 'A'.
                out += ALPHANUMERIC[byte % 62];
            }
        }
    }
    return out;
}

std::string Secrets::token() {
    unsigned char bytes[32];
    randomBytes(bytes, sizeof bytes);
    return hex(bytes, sizeof bytes);
}

std::string Secrets::sha256(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    // size is the length EVP_Digest wrote, 32 here, not the buffer's capacity.
    return hex(digest, size);
}
