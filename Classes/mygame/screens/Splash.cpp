#include "mygame/screens/Splash.h"

#include <cmath>

#include "mygame/shell/GameManager.h"
#include "qe/BlendFunc.h"
#include "qe/CallFuncN.h"
#include "qe/ClippingNode.h"
#include "qe/DelayTime.h"
#include "qe/Layer.h"
#include "qe/Director.h"
#include "qe/ScaleTo.h"
#include "qe/Sequence.h"
#include "qe/Sprite.h"

namespace {
// The beam wraps at this distance from the logo's centre, on both sides.
constexpr float LIGHT_EDGE = 150.0f;
constexpr double LOGO_SCALE = 1.28;
}  // namespace

Splash::Splash() = default;

void Splash::createSplash()
{
    const qe::Size visible = qe::Director::getInstance().getVisibleSize();
    visibleWidth = visible.width;
    visibleHeight = visible.height;
    const float cx = visibleWidth / 2;
    const float cy = visibleHeight / 2;

    // A plain picture stretched well past the screen, tinted to the dark blue of the splash.
    background = qe::Sprite::create("none.png");
    const qe::Size bgSize = background->getContentSize();
    if (bgSize.width > 0 && bgSize.height > 0) {
        background->setScale(2 * visibleWidth / bgSize.width, 2 * visibleHeight / bgSize.height);
    }
    getLayer(0)->addChild(background);
    background->setPosition(cx, cy);
    background->setColor(qe::Color3B(0, 15, 51));

    logoGroup = qe::Node::create();
    getLayer(0)->addChild(logoGroup);
    logoGroup->setPosition(cx, cy + 68);

    logo = qe::Sprite::create("phon.png");
    logoGroup->addChild(logo);
    logo->setColor(qe::Color3B(224, 224, 224));
    logo->setPosition(0, -15);

    // The logo's own opaque pixels are the mask, so the beam lights only the logo.
    auto* clip = qe::ClippingNode::create(qe::Sprite::create("phon.png"));
    clip->setInverted(false);
    clip->setAlphaThreshold(0.5f);
    light = qe::Sprite::create("light.png");
    light->setBlendFunc(qe::BlendFunc::ADDITIVE);
    light->setRotation(105);
    light->setOpacity(192);
    light->setScale(1.5f);
    clip->addChild(light);
    logoGroup->addChild(clip);
    clip->setPosition(0, -15);

    // Pop in with an overshoot and a small rebound.
    logoGroup->setScale(0.5f);
    logoGroup->runAction(qe::Sequence::create({
        qe::ScaleTo::create(0.36f, static_cast<float>(LOGO_SCALE * 1.02)),
        qe::ScaleTo::create(0.1f, static_cast<float>(LOGO_SCALE * 0.95)),
        qe::ScaleTo::create(0.08f, static_cast<float>(LOGO_SCALE)),
    }));

    scheduleUpdate();
    light->setPositionX(LIGHT_EDGE);

    runAction(qe::Sequence::create({
        qe::DelayTime::create(1.5f),
        qe::CallFuncN::create([this](qe::Node* node) { startGame(node); }),
    }));
}

void Splash::update(float dt)
{
    // Fastest near the edges, where the beam is mostly outside the logo anyway.
    const double x = light->getPositionX();
    float next = static_cast<float>(x + (0.75 * std::fabs(x) + 150.0) * dt);
    if (next > LIGHT_EDGE) {
        next = -LIGHT_EDGE;
    }
    light->setPositionX(next);
}

void Splash::startGame(qe::Node*)
{
    GameManager::getInstance()->startGame();
}
