/*
 * Turns the text of the asset manifest into a flat list of entries, in two passes. A recursive
 * descent parser first builds a tree of Json values, its methods sharing one byte position that
 * moves forward as they consume input. The loader then walks that tree and copies the fields that
 * the entry's type calls for. Errors in either pass surface as std::runtime_error, so a caller
 * gets the complete list or none.
 */
#include "Manifest.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace assets {

namespace {

// Keeps only a reference to the text, so the string must outlive the parser; parseJson uses the
// parser within one expression for that reason. pos_ never moves beyond s_.size().
class Parser {
public:
    explicit Parser(const std::string& s) : s_(s) {}

    Json document() {
        Json v = value();
        skipSpace();
        // Only blanks may follow the top-level value: "{} x" fails at byte 3.
        if (pos_ != s_.size()) fail("trailing characters");
        return v;
    }

private:
    const std::string& s_;
    size_t pos_ = 0;

    [[noreturn]] void fail(const char* what) const {
        throw std::runtime_error(std::string("manifest JSON: ") + what + " at byte " +
                                 std::to_string(pos_));
    }

    void skipSpace() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\n' || s_[pos_] == '\r' ||
                                    s_[pos_] == '\t'))
            ++pos_;
    }

    // Blanks stay skipped even when the character does not match, so a false result still leaves
    // pos_ on the next token.
    bool take(char c) {
        skipSpace();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    void expect(char c) {
        if (!take(c)) fail("unexpected character");
    }

    bool literal(const char* word) {
        size_t n = std::char_traits<char>::length(word);
        // compare() cuts the range at the end of the text, so a final "tru" is simply unequal to
        // "true".
        if (s_.compare(pos_, n, word) != 0) return false;
        pos_ += n;
        return true;
    }

    Json value() {
        skipSpace();
        if (pos_ >= s_.size()) fail("unexpected end");
        Json v;
        char c = s_[pos_];
        if (c == '{') {
            v.kind = Json::Kind::Object;
            ++pos_;
            // The empty object is settled before the loop, which insists on a key after each
            // comma; {"a":1,} therefore fails with "string expected".
            if (take('}')) return v;
            do {
                skipSpace();
                std::string key = string();
                expect(':');
                // A repeated key overwrites the earlier value, so the last one wins.
                v.fields[key] = value();
            } while (take(','));
            expect('}');
        } else if (c == '[') {
            v.kind = Json::Kind::Array;
            ++pos_;
            if (take(']')) return v;
            do {
                v.items.push_back(value());
            } while (take(','));
            expect(']');
        } else if (c == '"') {
            v.kind = Json::Kind::String;
            v.text = string();
        } else if (literal("true")) {
            v.kind = Json::Kind::Bool;
            v.boolean = true;
        } else if (literal("false")) {
            v.kind = Json::Kind::Bool;
        } else if (literal("null")) {
            v.kind = Json::Kind::Null;
        } else {
            const char* begin = s_.c_str() + pos_;
            char* end = nullptr;
            v.kind = Json::Kind::Number;
            // strtod finds where the number ends: at "12]" it consumes two bytes. Consuming none
            // means there was no number, which also rejects the bracket after the comma in [1,].
            v.number = std::strtod(begin, &end);
            if (end == begin) fail("bad value");
            pos_ += static_cast<size_t>(end - begin);
        }
        return v;
    }

    // Needs pos_ on the opening quote, as it skips no blanks itself, and leaves it just past the
    // closing one.
    std::string string() {
        if (pos_ >= s_.size() || s_[pos_] != '"') fail("string expected");
        ++pos_;
        std::string out;
        while (pos_ < s_.size() && s_[pos_] != '"') {
            char c = s_[pos_++];
            if (c == '\\') {
                if (pos_ >= s_.size()) fail("bad escape");
                char e = s_[pos_++];
                switch (e) {
                    case 'n': out += '\n'; break;
                    case 't': out += '\t'; break;
                    // fail() does not return, so control cannot drop into the default, which keeps
                    // the escaped character itself, as for \" and \\.
                    case 'u': fail("unicode escapes are not used in the manifest");
                    default: out += e;
                }
            } else {
                out += c;
            }
        }
        if (pos_ >= s_.size()) fail("unterminated string");
        ++pos_;
        return out;
    }
};

Region readRegion(const Json& j) {
    Region r;
    if (j.has("name")) r.name = j["name"].text;
    r.x = j.has("x") ? j["x"].asInt() : 0;
    r.y = j.has("y") ? j["y"].asInt() : 0;
    r.columns = j["columns"].asInt();
    r.rows = j["rows"].asInt();
    r.frames = j["frames"].asInt();
    // The size is given outright or derived from the cells, which needs columns and rows read
    // first: a cell_width of 32 with 4 columns makes a width of 128.
    if (j.has("width")) {
        r.width = j["width"].asInt();
        r.height = j["height"].asInt();
    } else {
        r.width = j["cell_width"].asInt() * r.columns;
        r.height = j["cell_height"].asInt() * r.rows;
    }
    if (j.has("used_frames"))
        for (const Json& k : j["used_frames"].items) r.usedFrames.push_back(k.asInt());
    return r;
}

}  // namespace

const Json& Json::operator[](const std::string& key) const {
    auto it = fields.find(key);
    if (it == fields.end()) throw std::runtime_error("manifest JSON: missing key \"" + key + "\"");
    return it->second;
}

Json parseJson(const std::string& document) { return Parser(document).document(); }

std::vector<Entry> loadManifest(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::ostringstream text;
    // An empty file yields empty text, which the parser rejects with "unexpected end at byte 0".
    text << in.rdbuf();
    Json root = parseJson(text.str());
    std::vector<Entry> entries;
    for (const Json& f : root["files"].items) {
        Entry e;
        e.path = f["path"].text;
        e.type = f["type"].text;
        // Keys read without a has() check are required for their type and throw when missing. An
        // entry of another type keeps just its path and type.
        if (e.type == "image") {
            e.width = f["width"].asInt();
            e.height = f["height"].asInt();
            e.sizeFixed = f["size_fixed"].boolean;
            if (f.has("grid")) {
                e.hasGrid = true;
                e.grid = readRegion(f["grid"]);
                // Replaces whatever name readRegion found, so the grid goes by the picture's path.
                e.grid.name = e.path;
            }
            if (f.has("regions"))
                for (const Json& r : f["regions"].items) e.regions.push_back(readRegion(r));
            if (f.has("states")) e.states = f["states"].asInt();
        } else if (e.type == "effect" || e.type == "music") {
            e.minSeconds = f["min_seconds"].number;
            e.maxSeconds = f["max_seconds"].number;
        } else if (e.type == "font") {
            e.licence = f["licence"].text;
        }
        entries.push_back(e);
    }
    return entries;
}

}  // namespace assets
