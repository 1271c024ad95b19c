#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace qe {

/// What one frame hands the renderer, written down as bytes in the order it comes: the frame's
/// size and clear colour, every quad and triangle list with its texture's content and blending,
/// and each clip. Two frames with equal lists draw the same pixels, so a frame whose list
/// equals the last drawn one's need not be drawn again. The bytes are kept from frame to frame:
/// a steady frame allocates nothing.
class DrawList {
public:
    void clear() { m_bytes.clear(); }

    /// Appends the bytes of a trivially copyable value (or of n of them).
    template <typename T>
    void add(const T& value) {
        addBytes(&value, sizeof(T));
    }
    template <typename T>
    void add(const T* values, std::size_t n) {
        addBytes(values, n * sizeof(T));
    }

    std::size_t size() const { return m_bytes.size(); }

    bool operator==(const DrawList& other) const {
        return m_bytes.size() == other.m_bytes.size() &&
               (m_bytes.empty() ||
                std::memcmp(m_bytes.data(), other.m_bytes.data(), m_bytes.size()) == 0);
    }
    bool operator!=(const DrawList& other) const { return !(*this == other); }

    void swap(DrawList& other) { m_bytes.swap(other.m_bytes); }

private:
    void addBytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        m_bytes.insert(m_bytes.end(), p, p + n);
    }

    std::vector<unsigned char> m_bytes;
};

}  // namespace qe
