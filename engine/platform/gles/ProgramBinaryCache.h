#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <string>

namespace qe::gl {

/// Linked shader programs kept from one run to the next as the driver's own binaries
/// (GL_OES_get_program_binary), one file per program in a cache folder, so that a later start
/// loads its programs instead of compiling them (the driver's first compile of a run sets up
/// its whole compiler: most of the cost of a program). A file is used only when it is whole
/// and was saved for the same sources by the same driver, and the driver takes it; anything
/// else (another driver's, another build's, a torn or damaged file) is passed over, the program
/// compiled as without a cache and its file saved again.
class ProgramBinaryCache {
public:
    /// folder: where the files go, with a trailing slash ("" keeps nothing). Needs the
    /// context current.
    explicit ProgramBinaryCache(std::string folder);

    /// Whether the context hands out and takes back program binaries, and there is a folder.
    bool isAvailable() const { return m_available; }

    /// A linked program made from the binary saved for these sources; 0 when there is none
    /// that the driver takes.
    GLuint load(const std::string& sources) const;

    /// Saves the binary of a program linked from these sources. False when nothing was saved.
    bool save(GLuint program, const std::string& sources) const;

    /// The file name (in the folder) of the binary of these sources, and the key it is saved
    /// under (of the sources and the driver).
    std::string fileNameOf(const std::string& sources) const;
    uint64_t keyOf(const std::string& sources) const;

    /// A file's bytes for a binary of the given format, saved under key.
    static std::string encode(uint64_t key, uint32_t format, const std::string& binary);
    /// The binary and its format back from a file's bytes; false when they are not a whole
    /// file saved under key.
    static bool decode(const std::string& bytes, uint64_t key, uint32_t& format,
                       std::string& binary);

private:
    std::string m_folder;
    // The driver as it names itself: part of each key, so another driver's file is not tried.
    std::string m_driver;
    bool m_available = false;
    void* m_getBinary = nullptr;
    void* m_putBinary = nullptr;
};

}  // namespace qe::gl
