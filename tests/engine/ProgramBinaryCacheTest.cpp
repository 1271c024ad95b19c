// Programs kept between runs: a saved binary comes back as a working program, and anything but
// a whole file saved for the same sources and driver is passed over.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <string>

#include "HeadlessEngine.h"
#include "gles/ProgramBinaryCache.h"
#include "qe/FileUtils.h"

namespace {

using qe::gl::ProgramBinaryCache;

// Passes the position straight through, so the test's corners are already clip coordinates.
const char* const kVertex = "attribute vec2 a_position;\n"
                            "void main() { gl_Position = vec4(a_position, 0.0, 1.0); }\n";
const char* const kFragment = "precision mediump float;\n"
                              "uniform vec4 u_colour;\n"
                              "void main() { gl_FragColor = u_colour; }\n";

// Does not check the compile status; a source that fails shows up later, when the program is saved
// or drawn with. The caller deletes the shader.
GLuint compile(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// The caller owns the program and deletes it.
GLuint linkProgram() {
    const GLuint program = glCreateProgram();
    const GLuint vs = compile(GL_VERTEX_SHADER, kVertex);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, kFragment);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Takes effect only at the next link, so it must come before it. Drawing feeds attribute 0
    // without asking for the location, for compiled and loaded programs alike.
    glBindAttribLocation(program, 0, "a_position");
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here and go away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    return program;
}

// Draws a triangle over the whole screen with the program and reads the middle pixel back.
qe::Color4B drawnBy(GLuint program) {
    // The long edge from (3, -1) to (-1, 3) passes through (1, 1), so one triangle covers the
    // whole clip square.
    const float corners[6] = {-1, -1, 3, -1, -1, 3};
    glUseProgram(program);
    glUniform4f(glGetUniformLocation(program, "u_colour"), 0.2f, 0.4f, 0.6f, 1.0f);
    // With no buffer bound, the pointer below is read from client memory, so the corners must stay
    // in scope until the draw call.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, corners);
    // State left by earlier engine frames could blend, cut or mask the pixel, so it is all reset
    // before drawing.
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    uint8_t pixel[4] = {};
    glReadPixels(270, 480, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glUseProgram(0);
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

// The zero byte marks where one source ends: without it, text moved from the end of the first to
// the start of the second would give the same string.
const std::string kSources = std::string(kVertex) + '\0' + kFragment;

}  // namespace

TEST(ProgramBinaryCache, FilesComeBackOnlyWholeAndUnderTheirKey) {
    const std::string binary = "driver's own bytes \x01\x02\x03";
    const std::string file = ProgramBinaryCache::encode(42, 0x8740, binary);
    uint32_t format = 0;
    std::string back;
    ASSERT_TRUE(ProgramBinaryCache::decode(file, 42, format, back));
    EXPECT_EQ(format, 0x8740u);
    EXPECT_EQ(back, binary);

    auto flipped = [&file](std::size_t at) {
        std::string f = file;
        // Flips a single bit, so the length stays right and only the content check can refuse the
        // file.
        f[at] = char(f[at] ^ 0x20);
        return f;
    };
    // The binary is the file's last 22 bytes, so changing the byte at size - 2 hits its \x02, and
    // cutting off 22 bytes leaves the header alone.
    const struct {
        const char* name;
        std::string bytes;
        uint64_t key;
    } refused[] = {
        {"empty", "", 42},
        {"another key", file, 43},
        {"another magic", flipped(0), 42},
        {"a byte short", file.substr(0, file.size() - 1), 42},
        {"a byte over", file + 'x', 42},
        {"a binary byte changed", flipped(file.size() - 2), 42},
        {"the length changed", flipped(20), 42},
        {"only the header", file.substr(0, file.size() - binary.size()), 42},
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(ProgramBinaryCache::decode(c.bytes, c.key, format, back)) << c.name;
    }
}

TEST(ProgramBinaryCache, ASavedProgramLoadsAndDrawsAsTheOneCompiled) {
    // Must come first: the cache check and the GL calls below need a current context.
    qetest::ensureEngine();
    const std::string folder = qetest::makeTempDir() + "/cache/";
    const ProgramBinaryCache cache(folder);
    if (!cache.isAvailable()) {
        GTEST_SKIP() << "this driver keeps no program binaries";
    }
    EXPECT_EQ(cache.load(kSources), 0u) << "nothing saved yet";
    const GLuint compiled = linkProgram();
    const qe::Color4B expected = drawnBy(compiled);
    ASSERT_TRUE(cache.save(compiled, kSources));
    // Gone before the load, so the second drawing cannot come from the program that was compiled.
    glDeleteProgram(compiled);

    // A new cache object on the same folder has only the saved file to work from.
    const GLuint loaded = ProgramBinaryCache(folder).load(kSources);
    ASSERT_NE(loaded, 0u);
    EXPECT_EQ(drawnBy(loaded), expected);
    glDeleteProgram(loaded);
    EXPECT_EQ(cache.load(kSources + " "), 0u) << "other sources have no file";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A file that is whole but holds a binary the driver does not take (another driver's, or one
// damaged before it was saved) gives no program and leaves no GL error behind.
TEST(ProgramBinaryCache, ABinaryTheDriverRefusesGivesNoProgram) {
    qetest::ensureEngine();
    const std::string folder = qetest::makeTempDir() + "/";
    const ProgramBinaryCache cache(folder);
    if (!cache.isAvailable()) {
        GTEST_SKIP() << "this driver keeps no program binaries";
    }
    const GLuint compiled = linkProgram();
    ASSERT_TRUE(cache.save(compiled, kSources));
    glDeleteProgram(compiled);
    const qe::FileUtils& files = qe::FileUtils::getInstance();
    // The cache's own name for these sources, so that load() picks up the altered files written
    // below.
    const std::string path = folder + cache.fileNameOf(kSources);
    std::string bytes;
    ASSERT_TRUE(files.readFile(path, bytes));

    uint32_t format = 0;
    std::string binary;
    ASSERT_TRUE(ProgramBinaryCache::decode(bytes, cache.keyOf(kSources), format, binary));

    // Saved whole, with one byte of the driver's binary changed: at its start, middle and end.
    for (const std::size_t at : {std::size_t(0), binary.size() / 2, binary.size() - 1}) {
        // Starts from the good binary each time, so exactly one byte differs per pass.
        std::string changed = binary;
        changed[at] = char(changed[at] ^ 0x5a);
        // Encoded anew under the right key, so the file itself passes decode() and the refusal has
        // to come from the driver.
        ASSERT_TRUE(files.writeFileAtomically(
            path, ProgramBinaryCache::encode(cache.keyOf(kSources), format, changed), false));
        EXPECT_EQ(cache.load(kSources), 0u) << "byte " << at;
        // Checked in each pass, so an error is reported with the byte that caused it.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "byte " << at;
    }
}
