/*
 * Loads pictures by file name once and hands out the same texture afterwards. addImage() tries the
 * loaded textures, the names known to fail, a place in a shared page, a texture that waits to be
 * decoded, and at last an immediate decode. Groups given to packTogether() are laid out only when
 * one of their files is first asked for, and each place is then used up by the load of its
 * picture. The cache holds one reference to each texture and page until removeAllTextures(), so
 * callers get pointers they do not own.
 */
#include "qe/TextureCache.h"

#include <algorithm>

#include "Platform.h"
#include "qe/FileUtils.h"
#include "qe/FrameOutlines.h"
#include "qe/Log.h"
#include "qe/Texture2D.h"

namespace qe {

namespace {

// A page's side is kept within what every GL ES 2 device of the game's reach takes.
constexpr int kMaxPageSide = 2048;

// A picture's place in a page with its border: its size and its top-left texel.
struct Slot {
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
};

// Lays the slots (tallest first) out in rows across a page this wide, each row as tall as its
// first slot: the height the rows take.
int layOutRows(const std::vector<Slot*>& tallestFirst, int width) {
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (Slot* slot : tallestFirst) {
        // The first slot of a row is placed even if it is too wide. Across 100, slots 50, 30 and
        // 40 wide put the third in a new row, as 80 + 40 > 100.
        if (x > 0 && x + slot->width > width) {
            y += rowHeight;
            x = 0;
            rowHeight = 0;
        }
        slot->x = x;
        slot->y = y;
        x += slot->width;
        rowHeight = std::max(rowHeight, slot->height);
    }
    return y + rowHeight;
}

// Places the slots in the smallest page of the widths tried (the widest slot's width and the
// powers of two above it); false when none fits kMaxPageSide.
bool layOutPage(std::vector<Slot>& slots, int& width, int& height) {
    std::vector<Slot*> tallestFirst;
    int widest = 0;
    for (Slot& slot : slots) {
        tallestFirst.push_back(&slot);
        widest = std::max(widest, slot.width);
    }
    std::stable_sort(tallestFirst.begin(), tallestFirst.end(),
                     [](const Slot* a, const Slot* b) { return a->height > b->height; });
    // For a widest slot of 100 the widths tried are 100, 128, 256 and so on up to 2048.
    std::vector<int> widths{widest};
    for (int w = 64; w <= kMaxPageSide; w *= 2) {
        if (w > widest) {
            widths.push_back(w);
        }
    }
    long best = 0;
    for (int w : widths) {
        const int h = layOutRows(tallestFirst, w);
        // A best of 0 means nothing has fitted yet. On equal areas the earlier, narrower width
        // stays.
        if (w <= kMaxPageSide && h <= kMaxPageSide && (best == 0 || long(w) * h < best)) {
            best = long(w) * h;
            width = w;
            height = h;
        }
    }
    if (best == 0) {
        return false;
    }
    // The slots still hold the positions of the last width tried, so they are laid out again for
    // the chosen one.
    layOutRows(tallestFirst, width);
    return true;
}

}  // namespace

TextureCache& TextureCache::getInstance() {
    static TextureCache* cache = new TextureCache();
    return *cache;
}

Texture2D* TextureCache::addImage(const std::string& fileName) {
    auto found = m_textures.find(fileName);
    if (found != m_textures.end()) {
        return found->second;
    }
    if (m_failed.count(fileName) != 0) {
        return nullptr;  // already reported
    }
    const std::string path = FileUtils::getInstance().fullPathForFilename(fileName);
    if (path.empty()) {
        log("texture cache: missing image \"%s\"", fileName.c_str());
        m_failed.insert(fileName);
        return nullptr;
    }
    // Has to come before the lookup below, because it fills m_places for the whole group.
    placeGroupOf(fileName);
    auto place = m_places.find(fileName);
    if (place != m_places.end()) {
        // Copied out because erasing the entry invalidates the iterator. With the place gone, a
        // picture that can't be made in the page falls through to a texture of its own.
        const Place at = place->second;
        m_places.erase(place);
        Texture2D* packed = Texture2D::createInPage(at.page, at.x, at.y, path, at.width, at.height);
        if (packed != nullptr) {
            packed->setOutlines(outlinesFor(fileName));
            packed->retain();
            m_textures.emplace(fileName, packed);
            // Asking for the name makes a pending picture decode now, as decodeOnePending() also
            // relies on.
            if (!m_decodeOnFirstDraw) {
                packed->getName();
            }
            return packed;
        }
    }
    int width = 0;
    int height = 0;
    // Only the size is needed here. If it can't be read, the full decode below decides whether the
    // file is bad.
    if (m_decodeOnFirstDraw && platform::readImageSize(path, width, height)) {
        Texture2D* pending = Texture2D::createFromFile(path, width, height);
        pending->setOutlines(outlinesFor(fileName));
        pending->retain();
        m_textures.emplace(fileName, pending);
        return pending;
    }
    platform::Image image;
    if (!platform::decodeImage(path, image)) {
        log("texture cache: cannot decode \"%s\"", path.c_str());
        m_failed.insert(fileName);
        return nullptr;
    }
    ++m_decodeCount;
    Texture2D* texture = Texture2D::createWithPixels(image.rgba.data(), image.width, image.height);
    if (texture == nullptr) {
        // No GL context: the upload failure is logged by the texture; the name is not
        // remembered as bad, so a later call with a context succeeds.
        return nullptr;
    }
    texture->setSourceFile(path);
    texture->setOutlines(outlinesFor(fileName));
    texture->retain();
    m_textures.emplace(fileName, texture);
    return texture;
}

std::shared_ptr<const FrameOutlines> TextureCache::outlinesFor(const std::string& fileName) {
    const FileUtils& files = FileUtils::getInstance();
    // The outlines are read once per resource folder. A missing or unreadable file leaves the map
    // empty and is not tried again until the folder changes.
    if (!m_outlinesRead || m_outlinesFolder != files.getResourceDirectory()) {
        m_outlinesRead = true;
        m_outlinesFolder = files.getResourceDirectory();
        m_outlines.clear();
        std::string text;
        const std::string path = files.fullPathForFilename(kOutlinesFile);
        if (!path.empty() && files.readFile(path, text)) {
            int skipped = 0;
            m_outlines = FrameOutlines::parse(text, &skipped);
            if (skipped > 0) {
                log("texture cache: %d unreadable line(s) in \"%s\"", skipped, path.c_str());
            }
        }
    }
    auto found = m_outlines.find(fileName);
    return found != m_outlines.end() ? found->second : nullptr;
}

void TextureCache::packTogether(const std::vector<std::string>& fileNames) {
    Group group;
    for (const std::string& name : fileNames) {
        // A file belongs to the first group that names it, and repeats within the list are
        // dropped. A group left with fewer than two files is not kept.
        const bool named = std::any_of(m_groups.begin(), m_groups.end(), [&](const Group& g) {
            return std::find(g.files.begin(), g.files.end(), name) != g.files.end();
        });
        if (!named && std::find(group.files.begin(), group.files.end(), name) == group.files.end()) {
            group.files.push_back(name);
        }
    }
    if (group.files.size() > 1) {
        m_groups.push_back(std::move(group));
    }
}

void TextureCache::placeGroupOf(const std::string& fileName) {
    for (Group& group : m_groups) {
        if (group.placed || std::find(group.files.begin(), group.files.end(), fileName) == group.files.end()) {
            continue;
        }
        // Set before anything can fail, so a group that can't be laid out is not tried again until
        // removeAllTextures().
        group.placed = true;
        const FileUtils& files = FileUtils::getInstance();
        std::vector<std::string> names;
        std::vector<Slot> slots;
        for (const std::string& name : group.files) {
            int width = 0;
            int height = 0;
            // Pictures already loaded keep the texture they have, and failed ones would only waste
            // room.
            if (m_textures.count(name) != 0 || m_failed.count(name) != 0) {
                continue;
            }
            const std::string path = files.fullPathForFilename(name);
            if (!path.empty() && platform::readImageSize(path, width, height)) {
                names.push_back(name);
                // One texel of border on each side: a 30 by 20 picture takes a 32 by 22 slot, and
                // in a slot at 0, 0 its own texels start at 1, 1.
                slots.push_back(Slot{width + 2, height + 2});
            }
        }
        int pageWidth = 0;
        int pageHeight = 0;
        if (slots.size() < 2 || !layOutPage(slots, pageWidth, pageHeight)) {
            return;  // a picture alone gains nothing from a page
        }
        Texture2D* page = Texture2D::createPage(pageWidth, pageHeight);
        page->retain();
        m_pages.push_back(page);
        for (std::size_t i = 0; i < slots.size(); ++i) {
            m_places[names[i]] = Place{page, slots[i].x + 1, slots[i].y + 1, slots[i].width - 2, slots[i].height - 2};
        }
        return;
    }
}

int TextureCache::getDecodeCount() const { return m_decodeCount + Texture2D::getPendingDecodeCount(); }

// Decodes at most one picture per call, so a caller can spread the work out; false means nothing
// is left waiting.
bool TextureCache::decodeOnePending() {
    for (auto& entry : m_textures) {
        if (entry.second->isPending()) {
            entry.second->getName();
            return true;
        }
    }
    return false;
}

Texture2D* TextureCache::getTextureForKey(const std::string& fileName) const {
    auto it = m_textures.find(fileName);
    return it != m_textures.end() ? it->second : nullptr;
}

void TextureCache::removeAllTextures() {
    std::unordered_map<std::string, Texture2D*> textures;
    // The map is emptied before the first release, so a lookup made during the releases can't find
    // a texture that is going away.
    textures.swap(m_textures);
    for (auto& entry : textures) {
        entry.second->release();
    }
    m_failed.clear();
    m_places.clear();
    for (Texture2D* page : m_pages) {
        page->release();
    }
    m_pages.clear();
    // The groups themselves stay, so the next load of one of their files lays out a new page.
    for (Group& group : m_groups) {
        group.placed = false;
    }
}

}  // namespace qe
