/*
 * Writes a trace as one JSON object per line, to a file or to standard output. emit() puts the
 * frame number and event name first, then the fields, whose values callers prepare as JSON text
 * with str(), num(), boolean() and array(). The stream and its ownership flag are shared state:
 * open() sets them, close() clears them, and emit() does nothing while no stream is set.
 */
#include "qe/Trace.h"

#include <vector>

#include <cmath>

#include "qe/DecimalText.h"
#include "qe/Director.h"

namespace qe {

Trace& Trace::getInstance() {
    static Trace trace;
    return trace;
}

bool Trace::open(const std::string& path) {
    // The previous output is closed first, so its handle is not lost, and a failed open leaves
    // tracing off.
    close();
    if (path == "-") {
        m_file = stdout;
        // Standard output belongs to the process, so close() will flush it but not close it.
        m_ownsFile = false;
        return true;
    }
    m_file = std::fopen(path.c_str(), "wb");
    m_ownsFile = m_file != nullptr;
    return m_file != nullptr;
}

void Trace::close() {
    if (m_file == nullptr) {
        return;
    }
    if (m_ownsFile) {
        std::fclose(m_file);
    } else {
        std::fflush(m_file);
    }
    m_file = nullptr;
    m_ownsFile = false;
}

void Trace::emit(const char* event, std::initializer_list<Field> fields) {
    if (m_file == nullptr) {
        return;
    }
    std::string line = "{\"frame\":";
    line += std::to_string(Director::getInstance().getTotalFrames());
    line += ",\"event\":";
    line += str(event);
    for (const Field& field : fields) {
        line += ',';
        line += str(field.first);
        line += ':';
        // The value goes in as it stands, unlike the name: plain text has to pass through str()
        // beforehand or the line is not valid JSON.
        line += field.second;
    }
    line += "}\n";
    std::fwrite(line.data(), 1, line.size(), m_file);
    // Flushed per line, so a run that crashes still leaves everything before the crash.
    std::fflush(m_file);
}

std::string Trace::str(const std::string& s) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    for (const char c : s) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass for a control
        // character in the test against 0x20.
        const unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (u < 0x20 || u == 0x7f) {
                    out += "\\u00";
                    out += hex[u >> 4];
                    out += hex[u & 0x0f];
                } else {
                    // UTF-8 bytes pass through unchanged.
                    out += c;
                }
        }
    }
    out += '"';
    return out;
}

std::string Trace::num(int v) {
    return std::to_string(v);
}

std::string Trace::num(double v) {
    // JSON has no infinities or NaN.
    if (!std::isfinite(v)) {
        return "null";
    }
    if (v == 0.0) {
        return "0";  // also for -0, so a sign bit never changes the bytes of a trace
    }
    // The shortest text that reads back as the same double: the same value always gives the
    // same bytes, independent of the locale.
    return DecimalText::format(v);
}

std::string Trace::boolean(bool v) {
    return v ? "true" : "false";
}

std::string Trace::array(const std::vector<int>& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += num(values[i]);
    }
    out += ']';
    return out;
}

// Joins values that are already JSON text, so types can be mixed: num(1) and str("a") give
// [1,"a"].
std::string Trace::array(std::initializer_list<std::string> values) {
    std::string out = "[";
    bool first = true;
    for (const std::string& value : values) {
        if (!first) {
            out += ',';
        }
        out += value;
        first = false;
    }
    out += ']';
    return out;
}

}  // namespace qe
