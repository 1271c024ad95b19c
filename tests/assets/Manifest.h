// The asset manifest (tools/assets/manifest.json) as the asset tests read it.
#pragma once

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace assets {

// A JSON value: just enough of JSON for the manifest (objects, arrays, strings, numbers, bools).
struct Json {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0.0;
    std::string text;
    std::vector<Json> items;
    std::map<std::string, Json> fields;

    bool has(const std::string& key) const { return fields.count(key) != 0; }
    const Json& operator[](const std::string& key) const;
    int asInt() const { return static_cast<int>(number); }
};

// Parses a JSON document; throws std::runtime_error with the byte offset on malformed input.
Json parseJson(const std::string& document);

// A rectangle of a picture cut into a grid of equal cells, numbered row by row from the top-left.
struct Region {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
    int columns = 1, rows = 1, frames = 1;
    std::vector<int> usedFrames;  // empty: all frames are used
};

struct Entry {
    std::string path;  // relative to Resources/
    std::string type;  // image, effect, music, font
    int width = 0, height = 0;
    bool sizeFixed = false;
    bool hasGrid = false;
    Region grid;  // the whole picture when hasGrid
    std::vector<Region> regions;
    int states = 0;  // button sheets: 2 pictures (normal, pressed) per button
    double minSeconds = 0.0, maxSeconds = 0.0;
    std::string licence;
};

// gtest prints parameters with this: the file name instead of the object's bytes.
inline void PrintTo(const Entry& e, std::ostream* os) { *os << e.path; }

// Reads the manifest file; throws std::runtime_error if it cannot be read or parsed.
std::vector<Entry> loadManifest(const std::string& path);

}  // namespace assets
