/*
 * Creates GL textures from pixels in memory or from picture files, and rebuilds them after a lost
 * context. File pictures, and pages shared by several pictures, begin as a size with a pending
 * flag; loadPending does the decoding and GL work later and leaves the flag set while that cannot
 * happen yet. updatePixels replaces a texture's content at once, first cutting it loose from its
 * file or page. All textures register in one set, which contextRestored walks to mark for
 * reloading whatever has a source to reload from. The set, the mode flags and the counters are
 * plain globals with no locking.
 */
#include "qe/Texture2D.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "GLContext.h"
#include "Platform.h"
#include "qe/LateResources.h"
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

// Goes up by one for each pending file that decodes successfully and is never lowered here, so it
// is a running total and not the number still waiting.
int g_pendingDecodes = 0;
bool g_sizesOnly = false;
bool g_keepsPixels = false;
// Shared by all textures: each new texture and each updatePixels call takes the next value, so two
// different contents never carry the same version. loadPending leaves a texture's version as it
// was.
uint64_t g_lastContentVersion = 0;

// Every texture alive, for a lost context to reach them all. Never destroyed: textures held by
// other statics go at exit after it would.
std::unordered_set<Texture2D*>& liveTextures() {
    static auto* textures = new std::unordered_set<Texture2D*>();
    return *textures;
}

// Alpha is the fourth byte of each texel. An empty or null picture counts as not opaque.
bool allOpaque(const uint8_t* rgba, int width, int height) {
    const std::size_t n = std::size_t(width) * std::size_t(height);
    if (rgba == nullptr || n == 0) {
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (rgba[i * 4 + 3] != 255) {
            return false;
        }
    }
    return true;
}

// Every byte 255: opaque white, the same as no texture at all for a tinted quad.
bool allWhite(const uint8_t* rgba, int width, int height) {
    const std::size_t n = std::size_t(width) * std::size_t(height) * 4;
    if (rgba == nullptr || n == 0) {
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (rgba[i] != 255) {
            return false;
        }
    }
    return true;
}

void setParameters(GLuint name) {
    BindingGuard guard;
    glBindTexture(GL_TEXTURE_2D, name);
    // GL's default minifying filter reads mipmaps, and none are made here, so without this the
    // texture would be incomplete. OpenGL ES 2 also requires edge clamping for sizes that are not
    // powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Puts the picture at (x, y) of the bound texture with a one-texel frame around it that
// repeats its edge texels (the corners too): the rows above and below come from the picture's
// own first and last rows, the columns beside it are gathered.
void uploadFramed(int x, int y, const uint8_t* rgba, int width, int height) {
    const std::size_t rowBytes = std::size_t(width) * 4;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y - 1, width, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y + height, width, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                    rgba + std::size_t(height - 1) * rowBytes);
    std::vector<uint8_t> column(std::size_t(height + 2) * 4);
    for (const int side : {0, 1}) {
        // Byte offset of the edge texel within a row: for a width of 4, rowBytes is 16 and the
        // right edge starts at 12.
        const std::size_t edge = side == 0 ? 0 : rowBytes - 4;
        for (int row = 0; row < height + 2; ++row) {
            // The clamp fills the corners. For a height of 3, column rows 0 to 4 take picture rows
            // 0, 0, 1, 2, 2.
            std::memcpy(&column[std::size_t(row) * 4],
                        rgba + std::size_t(std::clamp(row - 1, 0, height - 1)) * rowBytes + edge, 4);
        }
        glTexSubImage2D(GL_TEXTURE_2D, 0, side == 0 ? x - 1 : x + width, y - 1, 1, height + 2, GL_RGBA,
                        GL_UNSIGNED_BYTE, column.data());
    }
}

// sameSize may be true only if the texture already has storage of exactly this size, as the
// sub-image call writes into it. Otherwise new storage is allocated, and a null rgba then leaves
// its texels undefined.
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

void Texture2D::setSizesOnly(bool on) { g_sizesOnly = on; }

void Texture2D::setKeepsPixels(bool on) { g_keepsPixels = on; }

Texture2D::Texture2D() : m_contentVersion(++g_lastContentVersion) { liveTextures().insert(this); }

// A texture with a source file is reloaded from it after a lost context, so the kept copy is
// dropped and its memory given back.
void Texture2D::setSourceFile(const std::string& path) {
    m_source = path;
    m_keptPixels.clear();
    m_keptPixels.shrink_to_fit();
}

void Texture2D::contextRestored() {
    for (Texture2D* texture : liveTextures()) {
        if (texture->m_name == 0 && texture->m_pending) {
            continue;  // never made yet: it is made when first drawn, as it would have been
        }
        // The old name died with its context, so it is forgotten without being deleted. Visiting
        // order does not matter: this loop only sets flags, and pages and their pictures are made
        // again later. A texture with neither a file nor kept pixels stays at name 0.
        texture->m_name = 0;
        if (texture->m_isPage) {
            texture->m_pending = true;
        } else if (!texture->m_source.empty()) {
            texture->m_pendingPath = texture->m_source;
            texture->m_pending = true;
        } else if (!texture->m_keptPixels.empty()) {
            texture->m_pending = true;
        }
    }
}

Texture2D* Texture2D::createWithPixels(const uint8_t* rgba, int width, int height) {
    if (g_sizesOnly) {
        auto* texture = new Texture2D();
        texture->m_width = std::max(0, width);
        texture->m_height = std::max(0, height);
        texture->autorelease();
        return texture;
    }
    if (!gl::hasCurrentContext()) {
        log("texture: no current GL context, cannot upload %d x %d pixels", width, height);
        return nullptr;
    }
    if (width < 0 || height < 0 || (rgba == nullptr && width * height > 0)) {
        log("texture: bad picture %d x %d", width, height);
        return nullptr;
    }
    auto* texture = new Texture2D();
    // The name must exist before updatePixels, which returns without uploading when it is 0.
    glGenTextures(1, &texture->m_name);
    setParameters(texture->m_name);
    texture->updatePixels(rgba, width, height);
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createFromFile(const std::string& path, int width, int height) {
    if (path.empty() || width <= 0 || height <= 0) {
        return nullptr;
    }
    auto* texture = new Texture2D();
    texture->m_pendingPath = path;
    texture->m_source = path;
    texture->m_pending = true;
    texture->m_width = width;
    texture->m_height = height;
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createPage(int width, int height) {
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    auto* page = new Texture2D();
    page->m_width = width;
    page->m_height = height;
    page->m_pending = true;
    page->m_isPage = true;
    page->autorelease();
    return page;
}

Texture2D* Texture2D::createInPage(Texture2D* page, int x, int y, const std::string& path, int width,
                                   int height) {
    // Leaves room for the frame: a picture 62 wide fits a page 64 wide only at x = 1, since 1 + 62
    // + 1 = 64. A picture that itself lies in a page cannot serve as one.
    if (page == nullptr || page->m_page != nullptr || x < 1 || y < 1 ||
        x + width + 1 > page->m_width || y + height + 1 > page->m_height) {
        return nullptr;
    }
    Texture2D* texture = createFromFile(path, width, height);
    if (texture != nullptr) {
        // Keeps the page alive as long as the picture uses it; released in the destructor or in
        // ownTexture.
        page->retain();
        texture->m_page = page;
        texture->m_pageX = x;
        texture->m_pageY = y;
    }
    return texture;
}

int Texture2D::getPendingDecodeCount() { return g_pendingDecodes; }

void Texture2D::loadPending() const {
    if (g_sizesOnly || !gl::hasCurrentContext() ||
        (!m_pendingPath.empty() && LateResources::getInstance().isArriving(m_pendingPath))) {
        return;  // tried again on the next draw
    }
    // Cleared before the decode, so a file that fails is not decoded again on every draw.
    // contextRestored gives it another try, as m_source is still set.
    m_pending = false;
    if (m_isPage || m_pendingPath.empty()) {
        // A page: storage only, each picture in it brings its own texels. Else the pixels kept
        // for a lost context.
        glGenTextures(1, &m_name);
        setParameters(m_name);
        upload(m_name, m_isPage ? nullptr : m_keptPixels.data(), m_width, m_height, false);
        return;
    }
    const std::string path = std::move(m_pendingPath);
    // A moved-from string has unspecified content, and an empty path is what selects the other
    // branch above.
    m_pendingPath.clear();
    platform::Image image;
    if (!platform::decodeImage(path, image)) {
        log("texture: cannot decode \"%s\"; it draws as nothing", path.c_str());
        return;
    }
    ++g_pendingDecodes;
    if (image.width != m_width || image.height != m_height) {
        log("texture: \"%s\" is %d x %d, its header said %d x %d", path.c_str(), image.width,
            image.height, m_width, m_height);
        if (m_page != nullptr) {
            return;  // it would not fit its place in the page: drawn as nothing
        }
    }
    if (m_page != nullptr) {
        const GLuint page = m_page->getName();
        if (page == 0) {
            return;
        }
        BindingGuard guard;
        glBindTexture(GL_TEXTURE_2D, page);
        uploadFramed(m_pageX, m_pageY, image.rgba.data(), image.width, image.height);
        // The name is borrowed: every picture in the page shares it, and only the page deletes it.
        m_name = page;
    } else {
        glGenTextures(1, &m_name);
        setParameters(m_name);
        upload(m_name, image.rgba.data(), image.width, image.height, false);
    }
    m_opaque = allOpaque(image.rgba.data(), image.width, image.height);
    m_white = m_opaque && allWhite(image.rgba.data(), image.width, image.height);
}

Texture2D::~Texture2D() {
    liveTextures().erase(this);
    if (m_page != nullptr) {
        m_page->release();  // the GL name is the page's
    } else if (m_name != 0 && gl::hasCurrentContext()) {
        glDeleteTextures(1, &m_name);
    }
}

// Gives the texture a GL name of its own, to be filled by updatePixels. A picture in a page must
// let go of the shared name first, or the new pixels would overwrite the whole page.
void Texture2D::ownTexture() {
    m_pendingPath.clear();
    m_source.clear();
    m_pending = false;
    if (m_page != nullptr) {
        m_page->release();
        m_page = nullptr;
        m_name = 0;
    }
    if (m_name == 0) {
        glGenTextures(1, &m_name);
        setParameters(m_name);
        // The new name has no storage yet. A size of 0 x 0 keeps updatePixels from finding the
        // same size and writing into storage that does not exist.
        m_width = 0;
        m_height = 0;
    }
}

void Texture2D::updatePixels(const uint8_t* rgba, int width, int height) {
    m_contentVersion = ++g_lastContentVersion;
    if (g_sizesOnly) {
        m_width = std::max(0, width);
        m_height = std::max(0, height);
        return;
    }
    if (m_pending || m_page != nullptr) {
        ownTexture();  // the new pixels replace the file's
    }
    if (m_name == 0 || width < 0 || height < 0 || (rgba == nullptr && width * height > 0)) {
        return;
    }
    // Compared before m_width and m_height take the new values below. An empty picture never
    // counts as the same size.
    const bool sameSize = width == m_width && height == m_height && width * height > 0;
    upload(m_name, rgba, width, height, sameSize);
    // The file no longer matches what is shown, so a lost context must not bring it back.
    m_source.clear();
    if (g_keepsPixels) {
        m_keptPixels.assign(rgba, rgba + std::size_t(width) * std::size_t(height) * 4);
    }
    m_opaque = allOpaque(rgba, width, height);
    m_white = m_opaque && allWhite(rgba, width, height);
    m_width = width;
    m_height = height;
}

}  // namespace qe
