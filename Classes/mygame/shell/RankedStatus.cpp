/*
 * Stores one shared text and counts every set, repeats included.
 */
#include "mygame/shell/RankedStatus.h"

RankedStatus& RankedStatus::getInstance() {
    static RankedStatus instance;
    return instance;
}

void RankedStatus::set(const std::string& text) {
    m_text = text;
    ++m_version;
}
