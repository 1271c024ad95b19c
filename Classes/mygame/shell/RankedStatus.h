#pragma once

#include <string>

/// The one line the end screen of a ranked game shows about its submission ("Checking…",
/// "#12 of 340 today", why it was refused), set by the host that sends it. Main thread only.
class RankedStatus {
public:
    static RankedStatus& getInstance();

    void set(const std::string& text);
    const std::string& get() const { return m_text; }
    /// Grows with each set, so a display knows when to redraw.
    unsigned getVersion() const { return m_version; }

private:
    RankedStatus() = default;
    std::string m_text;
    unsigned m_version = 0;
};
