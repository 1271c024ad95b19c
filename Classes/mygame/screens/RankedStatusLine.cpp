#include "mygame/screens/RankedStatusLine.h"

#include <algorithm>

#include "mygame/shell/RankedStatus.h"
#include "qe/Label.h"
#include "qe/Sprite.h"

namespace {
constexpr const char* FONT = "fonts/Marker_Felt.ttf";
constexpr float FONT_SIZE = 26.0f;
const qe::Color3B COLOUR(255, 236, 170);
/// Room on each side of the text inside its backing.
constexpr float PADDING = 22.0f;
}  // namespace

RankedStatusLine* RankedStatusLine::create(float room) {
    auto* line = new RankedStatusLine(room);
    line->autorelease();
    return line;
}

RankedStatusLine::RankedStatusLine(float room) : m_room(room) {
    const RankedStatus& status = RankedStatus::getInstance();
    m_backing = qe::Sprite::create("toast.png");
    addChild(m_backing);
    m_label = qe::Label::createWithTTF(status.get(), FONT, FONT_SIZE, qe::TextHAlignment::Center);
    m_label->setColor(COLOUR);
    addChild(m_label);
    m_version = status.getVersion();
    fit();
    scheduleUpdate();
}

void RankedStatusLine::update(float) {
    const RankedStatus& status = RankedStatus::getInstance();
    if (status.getVersion() != m_version) {
        m_version = status.getVersion();
        m_label->setString(status.get());
        fit();
    }
}

// The backing is as wide as the text and its padding, at most the room; a longer text is
// scaled down to fit inside it.
void RankedStatusLine::fit() {
    const float text = m_label->getContentSize().width;
    const float backing = m_backing->getContentSize().width;
    m_backing->setVisible(text > 0.0f && backing > 0.0f);
    if (text <= 0.0f || backing <= 0.0f) {
        return;
    }
    const float width = std::min(text + 2 * PADDING, m_room);
    m_backing->setScaleX(width / backing);
    m_label->setScale(std::min(1.0f, (width - 2 * PADDING) / text));
}
