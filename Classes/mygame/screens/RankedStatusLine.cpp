#include "mygame/screens/RankedStatusLine.h"

#include "mygame/shell/RankedStatus.h"
#include "qe/Label.h"

namespace {
constexpr const char* FONT = "fonts/Marker_Felt.ttf";
constexpr float FONT_SIZE = 26.0f;
const qe::Color3B COLOUR(255, 236, 170);
}  // namespace

RankedStatusLine* RankedStatusLine::create() {
    auto* line = new RankedStatusLine();
    line->autorelease();
    return line;
}

RankedStatusLine::RankedStatusLine() {
    const RankedStatus& status = RankedStatus::getInstance();
    m_label = qe::Label::createWithTTF(status.get(), FONT, FONT_SIZE, qe::TextHAlignment::Center);
    m_label->setColor(COLOUR);
    addChild(m_label);
    m_version = status.getVersion();
    scheduleUpdate();
}

void RankedStatusLine::update(float) {
    const RankedStatus& status = RankedStatus::getInstance();
    if (status.getVersion() != m_version) {
        m_version = status.getVersion();
        m_label->setString(status.get());
    }
}
