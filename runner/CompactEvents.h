#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "qe/InputQueue.h"

/// Events by frame, stored in about 12 bytes an event and 12 a touch, so that what a file
/// expands to costs a small multiple of its text (a key line of 8 bytes is two events, a drag
/// point of 4 bytes one). Each record carries a tag its owner gives it meaning by (a replay's
/// kind of action; 0 for input) and a value: an input event's key code or first touch, or what
/// the owner keeps elsewhere. Typed text is kept in one string for all, a record pointing
/// into it.
class CompactEvents {
public:
    struct Record {
        uint32_t frame;
        uint8_t tag;
        uint8_t kind;    ///< qe::InputQueue::Kind of an input event
        uint16_t count;  ///< its touches, or the owner's count
        int32_t value;
    };

    /// An input event: keyCode for a key, touches for a batch. Frames are at most
    /// InputLimits::MAX_FRAMES, touches at most InputLimits::MAX_TOUCHES_PER_FRAME.
    void addInput(unsigned long frame, qe::InputQueue::Kind kind, int keyCode,
                  const std::vector<qe::InputQueue::TouchPoint>& touches, uint8_t tag = 0);
    void addRecord(unsigned long frame, uint8_t tag, uint16_t count, int32_t value);
    /// A text event (at most qe::InputQueue::MAX_TEXT_BYTES).
    void addText(unsigned long frame, const std::string& text, uint8_t tag = 0);

    std::size_t size() const { return m_records.size(); }
    bool empty() const { return m_records.empty(); }
    const Record& record(std::size_t i) const { return m_records[i]; }
    /// Record i's input event, as it was added.
    qe::InputQueue::Kind inputKind(std::size_t i) const {
        return qe::InputQueue::Kind(m_records[i].kind);
    }
    int keyCode(std::size_t i) const { return m_records[i].value; }
    void touches(std::size_t i, std::vector<qe::InputQueue::TouchPoint>& out) const;
    /// Record i's text, when it is a text event.
    std::string text(std::size_t i) const;

    /// Orders the records by frame, keeping the order they were added in within a frame.
    void sortByFrame();
    /// Drops the records of `frame` and later (once sorted); false when there were none.
    bool dropFrom(unsigned long frame);
    /// Gives back what growing left over.
    void shrink();
    void clear();

private:
    std::vector<Record> m_records;
    std::vector<qe::InputQueue::TouchPoint> m_touches;
    std::string m_texts;
};
