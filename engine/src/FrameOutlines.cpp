/*
 * Reads a text list of frame outlines and white texels into one lookup table per picture. parse
 * goes line by line, counts bad lines instead of failing, and passes good ones to add or
 * setWhiteTexel. add keeps the outlines sorted by rect so that find can search by halves; both
 * have to use the same ordering.
 */
#include "qe/FrameOutlines.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <tuple>

namespace qe {

namespace {

// Orders by x, then y, width and height, so rects that share an origin but differ in size keep
// separate places.
auto key(const Rect& r) { return std::make_tuple(r.origin.x, r.origin.y, r.size.width, r.size.height); }

// A plain decimal ("12", "-3.5"), read without the locale's decimal mark.
bool readNumber(const std::string& word, float& value) {
    // "-3.5" builds 3, adds 5 times 0.1, then flips the sign. An empty word, "-" or "." has no
    // digit and fails, as do a plus sign, an exponent and a second point.
    std::size_t i = 0;
    const bool negative = !word.empty() && word[0] == '-';
    if (negative) {
        ++i;
    }
    double whole = 0.0;
    double scale = 1.0;
    bool digits = false;
    bool point = false;
    for (; i < word.size(); ++i) {
        // isdigit is undefined for negative values, so a byte above 127 has to pass through
        // unsigned char first.
        const char c = word[i];
        if (c == '.' && !point) {
            point = true;
        } else if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
            digits = true;
            if (point) {
                scale /= 10.0;
                whole += (c - '0') * scale;
            } else {
                whole = whole * 10.0 + (c - '0');
            }
        } else {
            return false;
        }
    }
    value = float(negative ? -whole : whole);
    return digits;
}

// Convex: every turn goes the same way (straight runs allowed).
bool isConvex(const std::vector<Vec2>& p) {
    const std::size_t n = p.size();
    int sign = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2& a = p[i];
        const Vec2& b = p[(i + 1) % n];
        const Vec2& c = p[(i + 2) % n];
        // The cross product of two neighbouring edges: its sign gives the turn's direction, and
        // zero means a straight run, which leaves the remembered sign alone.
        const float turn = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        const int s = turn > 0.0f ? 1 : (turn < 0.0f ? -1 : 0);
        if (s != 0 && sign != 0 && s != sign) {
            return false;
        }
        if (s != 0) {
            sign = s;
        }
    }
    return true;
}

}  // namespace

std::map<std::string, std::shared_ptr<const FrameOutlines>> FrameOutlines::parse(const std::string& text,
                                                                               int* skipped) {
    std::map<std::string, std::shared_ptr<FrameOutlines>> building;
    int bad = 0;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string picture;
        // Blank lines and lines starting with # are skipped without counting as bad.
        if (!(words >> picture) || picture[0] == '#') {
            continue;
        }
        std::string word;
        if (line.find(" white ") != std::string::npos) {
            std::string tag;
            float x = -1.0f;
            float y = -1.0f;
            std::string xs;
            std::string ys;
            std::string extra;
            words >> tag >> xs >> ys;
            // Needs exactly two whole, non-negative numbers after the tag: "white 3 5" passes,
            // while "white 3.5 5" and "white 3 5 7" count as bad.
            if (tag == "white" && readNumber(xs, x) && readNumber(ys, y) && !(words >> extra) && x >= 0.0f &&
                y >= 0.0f && x == float(int(x)) && y == float(int(y))) {
                // The entry is made only once a line has proved good, so a picture with nothing
                // but bad lines does not appear in the result.
                auto& set = building[picture];
                if (!set) {
                    set = std::make_shared<FrameOutlines>();
                }
                set->setWhiteTexel(int(x), int(y));
            } else {
                ++bad;
            }
            continue;
        }
        std::vector<float> numbers;
        bool ok = true;
        while (ok && words >> word) {
            float v = 0.0f;
            ok = readNumber(word, v);
            numbers.push_back(v);
        }
        FrameOutline outline;
        // Four numbers give a rect without corners, ten add three corners. An odd count would
        // leave half a corner and is refused; eight pass here but fail below, as two corners make
        // no outline.
        if (ok && numbers.size() >= 4 && numbers.size() % 2 == 0) {
            outline.rect = Rect(numbers[0], numbers[1], numbers[2], numbers[3]);
            for (std::size_t i = 4; i < numbers.size(); i += 2) {
                outline.corners.emplace_back(numbers[i], numbers[i + 1]);
            }
            ok = outline.corners.empty() ||
                 (outline.corners.size() >= 3 && outline.corners.size() <= kMaxCorners && isConvex(outline.corners));
        } else {
            ok = false;
        }
        if (!ok) {
            ++bad;
            continue;
        }
        auto& set = building[picture];
        if (!set) {
            set = std::make_shared<FrameOutlines>();
        }
        set->add(std::move(outline));
    }
    if (skipped != nullptr) {
        *skipped = bad;
    }
    // The copy turns each pointer into a pointer to const, so the tables can be filled here but
    // not changed through the result.
    return {building.begin(), building.end()};
}

void FrameOutlines::add(FrameOutline outline) {
    auto at = std::lower_bound(m_outlines.begin(), m_outlines.end(), outline.rect,
                               [](const FrameOutline& o, const Rect& r) { return key(o.rect) < key(r); });
    // lower_bound stops at an equal rect if there is one, and a later outline then replaces the
    // earlier. Otherwise it is the place where inserting keeps the order.
    if (at != m_outlines.end() && at->rect == outline.rect) {
        *at = std::move(outline);
    } else {
        m_outlines.insert(at, std::move(outline));
    }
}

void FrameOutlines::setWhiteTexel(int x, int y) {
    m_hasWhite = true;
    // Half a texel is added to point at the centre: texel (3, 5) is stored as (3.5, 5.5).
    m_white = Vec2(float(x) + 0.5f, float(y) + 0.5f);
}

// The rect has to match exactly, else the result is null. The pointer leads into m_outlines, so a
// later add can invalidate it.
const FrameOutline* FrameOutlines::find(const Rect& rect) const {
    auto at = std::lower_bound(m_outlines.begin(), m_outlines.end(), rect,
                               [](const FrameOutline& o, const Rect& r) { return key(o.rect) < key(r); });
    return at != m_outlines.end() && at->rect == rect ? &*at : nullptr;
}

}  // namespace qe
