#include "framework/KTBarShade.h"

#include "qe/Director.h"
#include "qe/Scene.h"

namespace {
bool s_hasBarColour = false;
// Shades alive: the next screen's is made before the last screen's goes, and keeps the bars
// as it has set them.
int s_liveShades = 0;
qe::Color4F s_barColour{0.0f, 0.0f, 0.0f, 1.0f};

// Shown, and on the screen that runs: a shade taken off it darkens nothing.
bool shownOnScreen(const qe::Node* node)
{
    const qe::Node* top = nullptr;
    for (; node != nullptr; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
        top = node;
    }
    const qe::Node* running = qe::Director::getInstance().getRunningScene();
    return top != nullptr && top == running;
}
}  // namespace

KTBarShade* KTBarShade::create()
{
    auto* shade = new KTBarShade();
    shade->autorelease();
    ++s_liveShades;
    // The colour the bars have now, unless the game has named one.
    if (!s_hasBarColour) {
        setBarColour(qe::Director::getInstance().getClearColor());
    }
    shade->scheduleUpdate();
    return shade;
}

KTBarShade::~KTBarShade()
{
    for (qe::Node* shade : m_shades) {
        shade->release();
    }
    if (--s_liveShades == 0) {
        qe::Director::getInstance().setClearColor(s_barColour);
    }
}

void KTBarShade::setBarColour(const qe::Color4F& colour)
{
    s_hasBarColour = true;
    s_barColour = colour;
    qe::Director::getInstance().setClearColor(colour);
}

qe::Color4F KTBarShade::getBarColour() { return s_barColour; }

void KTBarShade::watch(qe::Node* shade)
{
    shade->retain();
    m_shades.push_back(shade);
    apply();
}

float KTBarShade::lightThrough() const
{
    float light = 1.0f;
    for (const qe::Node* shade : m_shades) {
        if (shownOnScreen(shade)) {
            light *= 1.0f - static_cast<float>(shade->getOpacity()) / 255.0f;
        }
    }
    return light;
}

void KTBarShade::update(float) { apply(); }

void KTBarShade::apply()
{
    const float light = lightThrough();
    qe::Director::getInstance().setClearColor(
        qe::Color4F(s_barColour.r * light, s_barColour.g * light, s_barColour.b * light, s_barColour.a));
}
