/*
 * Keeps linked GL programs on disk, so a later run can hand the driver its own binary instead of
 * compiling shader sources. The constructor probes the current context once and fixes the driver
 * text and entry points that the const methods later rely on. From then on a hash of driver and
 * sources gives both the file's name and the key stored inside it. Saving fetches the binary from
 * GL and wraps it in a checked header; loading reverses this and lets the driver's link status
 * decide. Failures come back as 0 or false, and the renderer then compiles.
 */
#include "ProgramBinaryCache.h"

#include <GLES2/gl2ext.h>

#include <cstring>
#include <utility>
#include <vector>

#include "GLContext.h"
#include "qe/FileUtils.h"

namespace qe::gl {

namespace {

// A file: the magic, the key, the driver's format, the binary's length and its hash, then the
// binary itself; numbers little-endian.
constexpr char kMagic[8] = {'Q', 'V', 'P', 'R', 'O', 'G', '0', '1'};
// 32 bytes: magic at 0, key at 8, format at 16, length at 20, hash at 24, binary from 32. The
// decoder uses these offsets as literals, so a layout change must touch both.
constexpr std::size_t kHeaderSize = sizeof kMagic + 8 + 4 + 4 + 8;
// Far above any program of the renderer's (a few KB): a length beyond it is a damaged file.
constexpr std::size_t kMaxBinary = 16u << 20;

uint64_t fnv1a(const std::string& bytes, uint64_t hash = 0xcbf29ce484222325ull) {
    for (const char c : bytes) {
        // Without the cast, a char of 0x80 or above could sign-extend and flip the upper 56 bits
        // as well.
        hash ^= uint64_t(static_cast<unsigned char>(c));
        hash *= 0x100000001b3ull;
    }
    return hash;
}

void putNumber(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        // Lowest byte first: 0x0102 in 4 bytes is written as 02 01 00 00, whatever the CPU's byte
        // order.
        out.push_back(char((value >> (8 * i)) & 0xff));
    }
}

uint64_t getNumber(const std::string& in, std::size_t at, int bytes) {
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        value |= uint64_t(static_cast<unsigned char>(in[at + std::size_t(i)])) << (8 * i);
    }
    return value;
}

std::string glString(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text != nullptr ? std::string(text) : std::string();
}

bool hasExtension(const std::string& extensions, const char* name) {
    const std::size_t length = std::strlen(name);
    for (std::size_t at = extensions.find(name); at != std::string::npos;
         at = extensions.find(name, at + 1)) {
        // Only a whole space-separated word counts, since the name may also be the start of a
        // longer extension's name.
        const bool starts = at == 0 || extensions[at - 1] == ' ';
        const bool ends = at + length == extensions.size() || extensions[at + length] == ' ';
        if (starts && ends) {
            return true;
        }
    }
    return false;
}

}  // namespace

ProgramBinaryCache::ProgramBinaryCache(std::string folder) : m_folder(std::move(folder)) {
    if (m_folder.empty() || !hasCurrentContext() ||
        !hasExtension(glString(GL_EXTENSIONS), "GL_OES_get_program_binary")) {
        return;
    }
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS_OES, &formats);
    m_getBinary = procAddress("glGetProgramBinaryOES");
    m_putBinary = procAddress("glProgramBinaryOES");
    m_driver = glString(GL_VENDOR) + '\n' + glString(GL_RENDERER) + '\n' + glString(GL_VERSION);
    m_available = formats > 0 && m_getBinary != nullptr && m_putBinary != nullptr;
}

uint64_t ProgramBinaryCache::keyOf(const std::string& sources) const {
    // Seeding the second hash with the first equals hashing the driver text, a line feed and the
    // sources as one string.
    return fnv1a(sources, fnv1a(m_driver + '\n'));
}

std::string ProgramBinaryCache::fileNameOf(const std::string& sources) const {
    static const char kDigits[] = "0123456789abcdef";
    const uint64_t key = keyOf(sources);
    std::string name = "program-";
    // Top nibble first with leading zeros kept, so names have 16 digits: key 0x1f ends in 001f.
    for (int shift = 60; shift >= 0; shift -= 4) {
        name.push_back(kDigits[(key >> shift) & 0xf]);
    }
    return name + ".bin";
}

std::string ProgramBinaryCache::encode(uint64_t key, uint32_t format, const std::string& binary) {
    std::string out(kMagic, sizeof kMagic);
    putNumber(out, key, 8);
    putNumber(out, format, 4);
    putNumber(out, binary.size(), 4);
    putNumber(out, fnv1a(binary), 8);
    return out + binary;
}

bool ProgramBinaryCache::decode(const std::string& bytes, uint64_t key, uint32_t& format,
                                std::string& binary) {
    // The size test comes first because getNumber does not check bounds.
    if (bytes.size() < kHeaderSize || bytes.compare(0, sizeof kMagic, kMagic, sizeof kMagic) != 0 ||
        getNumber(bytes, 8, 8) != key) {
        return false;
    }
    const std::size_t length = std::size_t(getNumber(bytes, 20, 4));
    // The exact size match turns away files with extra bytes as well as cut ones.
    if (length == 0 || length > kMaxBinary || bytes.size() != kHeaderSize + length) {
        return false;
    }
    std::string body = bytes.substr(kHeaderSize);
    if (fnv1a(body) != getNumber(bytes, 24, 8)) {
        return false;
    }
    // The outputs are written only after each check has passed, so a failed decode leaves them
    // untouched.
    format = uint32_t(getNumber(bytes, 16, 4));
    binary = std::move(body);
    return true;
}

GLuint ProgramBinaryCache::load(const std::string& sources) const {
    if (!m_available) {
        return 0;
    }
    std::string bytes;
    if (!FileUtils::getInstance().readFile(m_folder + fileNameOf(sources), bytes)) {
        return 0;
    }
    uint32_t format = 0;
    std::string binary;
    if (!decode(bytes, keyOf(sources), format, binary)) {
        return 0;
    }
    const GLuint program = glCreateProgram();
    auto put = reinterpret_cast<PFNGLPROGRAMBINARYOESPROC>(m_putBinary);
    put(program, GLenum(format), binary.data(), GLint(binary.size()));
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        glDeleteProgram(program);
        // A refused binary may leave an error behind: it must not reach later checks.
        while (glGetError() != GL_NO_ERROR) {
        }
        return 0;
    }
    // The caller now owns the program and must delete it.
    return program;
}

bool ProgramBinaryCache::save(GLuint program, const std::string& sources) const {
    if (!m_available || program == 0) {
        return false;
    }
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH_OES, &length);
    if (length <= 0 || std::size_t(length) > kMaxBinary) {
        return false;
    }
    std::string binary(std::size_t(length), '\0');
    GLsizei written = 0;
    GLenum format = 0;
    auto get = reinterpret_cast<PFNGLGETPROGRAMBINARYOESPROC>(m_getBinary);
    get(program, length, &written, &format, &binary[0]);
    if (written <= 0 || written > length) {
        return false;
    }
    // The driver may write less than it announced; trimming keeps padding out of the stored length
    // and hash.
    binary.resize(std::size_t(written));
    const FileUtils& files = FileUtils::getInstance();
    return files.createDirectories(m_folder) &&
           files.writeFileAtomically(m_folder + fileNameOf(sources),
                                     encode(keyOf(sources), uint32_t(format), binary), false);
}

}  // namespace qe::gl
