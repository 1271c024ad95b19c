/*
 * Packs events into fixed-size records whose variable-length payloads sit in two shared pools,
 * touches and text. A record finds its payload by offset and count, so records can be sorted or
 * dropped without touching the pools. The pools only grow until everything is cleared, which keeps
 * stored offsets valid.
 */
#include "CompactEvents.h"

#include <algorithm>

namespace {

using Kind = qe::InputQueue::Kind;

bool isKey(Kind kind) {
    return kind == Kind::KeyPressed || kind == Kind::KeyReleased;
}

}  // namespace

void CompactEvents::addInput(unsigned long frame, Kind kind, int keyCode,
                             const std::vector<qe::InputQueue::TouchPoint>& touches, uint8_t tag) {
    if (isKey(kind)) {
        m_records.push_back({uint32_t(frame), tag, uint8_t(kind), 0, keyCode});
        return;
    }
    // The record goes in before the touches, so the pool's size is still this batch's first index:
    // with 3 touches stored, a batch of 2 gets value 3, count 2.
    m_records.push_back(
        {uint32_t(frame), tag, uint8_t(kind), uint16_t(touches.size()), int32_t(m_touches.size())});
    m_touches.insert(m_touches.end(), touches.begin(), touches.end());
}

void CompactEvents::addText(unsigned long frame, const std::string& text, uint8_t tag) {
    m_records.push_back({uint32_t(frame), tag, uint8_t(Kind::Text), uint16_t(text.size()),
                         int32_t(m_texts.size())});
    m_texts += text;
}

std::string CompactEvents::text(std::size_t i) const {
    const Record& record = m_records[i];
    if (Kind(record.kind) != Kind::Text) {
        return std::string();
    }
    return m_texts.substr(std::size_t(record.value), record.count);
}

void CompactEvents::addRecord(unsigned long frame, uint8_t tag, uint16_t count, int32_t value) {
    m_records.push_back({uint32_t(frame), tag, 0, count, value});
}

void CompactEvents::touches(std::size_t i, std::vector<qe::InputQueue::TouchPoint>& out) const {
    const Record& record = m_records[i];
    out.clear();
    // Keys and text use value for something other than a touch index, so they leave out empty.
    if (!isKey(Kind(record.kind)) && Kind(record.kind) != Kind::Text) {
        const auto first = m_touches.begin() + record.value;
        out.assign(first, first + record.count);
    }
}

void CompactEvents::sortByFrame() {
    std::stable_sort(m_records.begin(), m_records.end(),
                     [](const Record& a, const Record& b) { return a.frame < b.frame; });
}

bool CompactEvents::dropFrom(unsigned long frame) {
    // Relies on sortByFrame(): in unsorted records, earlier frames behind the first match would be
    // erased too.
    const auto first = std::find_if(m_records.begin(), m_records.end(),
                                    [frame](const Record& r) { return r.frame >= frame; });
    if (first == m_records.end()) {
        return false;
    }
    m_records.erase(first, m_records.end());
    return true;
}

void CompactEvents::shrink() {
    m_records.shrink_to_fit();
    m_touches.shrink_to_fit();
    m_texts.shrink_to_fit();
}

void CompactEvents::clear() {
    m_records.clear();
    m_touches.clear();
    m_texts.clear();
    // clear() alone keeps the vectors' capacity.
    shrink();
}
