#include "qe/Texture2D.h"

#include <GLES2/gl2.h>

#include "GLContext.h"
#include "qe/Log.h"

namespace qe {

namespace {

// Uploads keep the caller's texture binding: the renderer may be in the middle of a frame.
class BindingGuard {
public:
    BindingGuard() { glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_previous); }
    ~BindingGuard() { glBindTexture(GL_TEXTURE_2D, GLuint(m_previous)); }
    BindingGuard(const BindingGuard&) = delete;
    BindingGuard& operator=(const BindingGuard&) = delete;

private:
    GLint m_previous = 0;
};

void upload(GLuint name, const uint8_t* rgba, int width, int height, bool sameSize) {
    BindingGuard guard;
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (sameSize) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    }
}

}  // namespace

Texture2D* Texture2D::createWithPixels(const uint8_t* rgba, int width, int height) {
    if (!gl::hasCurrentContext()) {
        log("texture: no current GL context, cannot upload %d x %d pixels", width, height);
        return nullptr;
    }
    if (width < 0 || height < 0 || (rgba == nullptr && width * height > 0)) {
        log("texture: bad picture %d x %d", width, height);
        return nullptr;
    }
    auto* texture = new Texture2D();
    glGenTextures(1, &texture->m_name);
    {
        BindingGuard guard;
        glBindTexture(GL_TEXTURE_2D, texture->m_name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    texture->updatePixels(rgba, width, height);
    texture->autorelease();
    return texture;
}

Texture2D::~Texture2D() {
    if (m_name != 0 && gl::hasCurrentContext()) {
        glDeleteTextures(1, &m_name);
    }
}

void Texture2D::updatePixels(const uint8_t* rgba, int width, int height) {
    if (m_name == 0 || width < 0 || height < 0 || (rgba == nullptr && width * height > 0)) {
        return;
    }
    const bool sameSize = width == m_width && height == m_height && width * height > 0;
    upload(m_name, rgba, width, height, sameSize);
    m_width = width;
    m_height = height;
}

}  // namespace qe
