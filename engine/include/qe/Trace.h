#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace qe {

/// The JSON Lines trace for tests and tools: one object per line with "frame" and "event".
/// Off unless the host opened it.
class Trace {
public:
    /// A field: its name and an already encoded JSON value (use the helpers below).
    using Field = std::pair<const char*, std::string>;

    static Trace& getInstance();

    /// "-" writes to stdout. Returns false when the file cannot be opened.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return m_file != nullptr; }

    /// Writes {"frame":N,"event":NAME,...fields}. N is the director's current frame.
    void emit(const char* event, std::initializer_list<Field> fields = {});

    static std::string str(const std::string& s);
    static std::string num(int v);
    static std::string num(double v);
    static std::string boolean(bool v);
    static std::string array(std::initializer_list<std::string> values);
    /// A JSON array of integers.
    static std::string array(const std::vector<int>& values);

private:
    Trace() = default;
    std::FILE* m_file = nullptr;
    bool m_ownsFile = false;
};

}  // namespace qe
