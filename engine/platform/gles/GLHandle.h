#pragma once

#include <GLES2/gl2.h>

#include <utility>

#include "GLContext.h"

namespace qe::gl {

/// Owns one GL name and deletes it with the object. Deleting needs a current context; when the
/// context is already gone its names went with it, so nothing is called then.
template <void (*Delete)(GLuint)>
class Handle {
public:
    Handle() = default;
    explicit Handle(GLuint name) : m_name(name) {}
    ~Handle() { reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& o) noexcept : m_name(std::exchange(o.m_name, 0)) {}
    Handle& operator=(Handle&& o) noexcept {
        if (this != &o) {
            reset();
            m_name = std::exchange(o.m_name, 0);
        }
        return *this;
    }

    GLuint get() const { return m_name; }
    explicit operator bool() const { return m_name != 0; }
    void reset(GLuint name = 0) {
        if (m_name != 0 && hasCurrentContext()) {
            Delete(m_name);
        }
        m_name = name;
    }
    GLuint release() { return std::exchange(m_name, 0); }

private:
    GLuint m_name = 0;
};

inline void deleteTexture(GLuint name) {
    glDeleteTextures(1, &name);
}
inline void deleteBuffer(GLuint name) {
    glDeleteBuffers(1, &name);
}
inline void deleteShader(GLuint name) {
    glDeleteShader(name);
}
inline void deleteProgram(GLuint name) {
    glDeleteProgram(name);
}

using Texture = Handle<deleteTexture>;
using Buffer = Handle<deleteBuffer>;
using Shader = Handle<deleteShader>;
using Program = Handle<deleteProgram>;

inline Texture genTexture() {
    GLuint name = 0;
    glGenTextures(1, &name);
    return Texture(name);
}

inline Buffer genBuffer() {
    GLuint name = 0;
    glGenBuffers(1, &name);
    return Buffer(name);
}

}  // namespace qe::gl
