#include "framework/ITEDialog.h"

#include "qe/CallFuncN.h"
#include "qe/Director.h"
#include "qe/ScaleTo.h"
#include "qe/Sequence.h"
#include "qe/Sprite.h"

ITEDialog::ITEDialog() {
    init();
    autorelease();
    m_busy = false;

    const qe::Size win = qe::Director::getInstance().getWinSize();
    m_backdrop = qe::Sprite::create("none.png");
    const qe::Size box = m_backdrop->getBoundingBox().size;
    // Twice the window whatever the picture's size, so no edge shows while content scales.
    if (box.width > 0.0f && box.height > 0.0f) {
        m_backdrop->setScale(2.0f * win.width / box.width, 2.0f * win.height / box.height);
    }
    m_backdrop->setPosition(win.width / 2, win.height / 2);
    m_backdrop->setColor(qe::Color3B::BLACK);
    addChild(m_backdrop);

    m_content = qe::Node::create();
    addChild(m_content);
    m_content->setPosition(win.width / 2, win.height / 2);

    m_backdrop->setOpacity(192);
    m_node = m_backdrop;
}

ITEDialog::~ITEDialog() {
    // The content outlives the dialog while an action holds it; its end must not call back.
    stopTransition();
}

void ITEDialog::stopTransition() {
    if (m_transition == nullptr) {
        return;
    }
    // A finished sequence has no target any more; a running one holds the content alive.
    if (qe::Node* target = m_transition->getTarget()) {
        target->stopAction(m_transition);
    }
    m_transition->release();
    m_transition = nullptr;
}

void ITEDialog::startTransition(qe::Action* sequence) {
    m_transition = sequence;
    m_transition->retain();
    m_content->runAction(m_transition);
}

void ITEDialog::adoptTouchable(ITETouchAble* touchable) { m_touchables.push_back(touchable); }

void ITEDialog::letGoOfTouchables() {
    letGo();
    for (ITETouchAble* touchable : m_touchables) {
        touchable->letGo();
    }
}

void ITEDialog::show(TypeShow type, float duration) {
    // A shrink still running would hide the dialog at its end, in the middle of the pop-in.
    stopTransition();
    // A finger that pressed a button while the dialog shrank away must not release it now.
    letGoOfTouchables();
    m_busy = true;
    m_hiding = false;
    if (type != ZOOM) {
        return;
    }
    m_content->setScale(0.1f);
    startTransition(qe::Sequence::create({
        qe::ScaleTo::create(0.4f * duration, 1.1f),
        qe::ScaleTo::create(0.4f * duration, 0.99f),
        qe::ScaleTo::create(0.2f * duration, 1.0f),
        qe::CallFuncN::create([this](qe::Node* node) { endShow(node); }),
    }));
}

void ITEDialog::hide(TypeShow type, float duration) {
    // A pop-in still running would report the dialog idle at its end while this one shrinks.
    stopTransition();
    // Buttons on their way out: a finger still on one never presses it.
    letGoOfTouchables();
    m_busy = true;
    m_hiding = true;
    if (type != ZOOM) {
        return;
    }
    startTransition(qe::Sequence::create({
        qe::ScaleTo::create(duration, 0.1f),
        qe::CallFuncN::create([this](qe::Node* node) { endHide(node); }),
    }));
}

bool ITEDialog::check() { return !m_busy; }

void ITEDialog::endShow(qe::Node*) { m_busy = false; }

void ITEDialog::endHide(qe::Node*) {
    // Nor does one that pressed it while it shrank.
    letGoOfTouchables();
    setVisible(false);
    m_busy = false;
    m_hiding = false;
}
