#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "framework/KTAniSprite.h"
#include "mygame/fever/FeverMgr.h"
#include "mygame/gameScreen/BaseItem.h"
#include "mygame/gameScreen/GameMapController.h"
#include "mygame/gameScreen/MapResource.h"
#include "mygame/gameScreen/MapUtils.h"
#include "mygame/gameScreen/TouchPoint.h"
#include "mygame/shell/AudioManager.h"
#include "mygame/shell/LogUtils.h"
#include "mygame/tutorial/GuideFog.h"
#include "qe/Layer.h"
#include "qe/Touch.h"

namespace {
// A finger that moved further than a cell in one sample is walked through in sub-steps, so a
// fast swipe does not skip a cell.
constexpr float SWIPE_STEP = 69.0f;
constexpr float SQRT2 = 1.4142135f;
// A jump across the whole board takes about 15 sub-steps; anything beyond this is bad input.
constexpr float MAX_SUB_STEPS = 256.0f;
// The chain's tick rises a step with each item up to the last of these pitches.
constexpr int CHAIN_TICKS = 12;
// The tick of a cell in the outer column sounds this far to its side (-1 .. 1).
constexpr float TICK_PAN = 0.35f;

const std::string& chainTickFile(std::size_t length)
{
    // Made once: a start takes the name by reference, so a tick allocates nothing.
    static const std::vector<std::string> files = [] {
        std::vector<std::string> names;
        char name[32];
        for (int i = 1; i <= CHAIN_TICKS; ++i) {
            std::snprintf(name, sizeof name, "chain_tick_%02d.ogg", i);
            names.emplace_back(name);
        }
        return names;
    }();
    const std::size_t step = std::clamp<std::size_t>(length, 1, files.size());
    return files[step - 1];
}
}  // namespace

const std::string& GameMapController::chainTickSound(std::size_t length) { return chainTickFile(length); }

void GameMapController::soundChainTick(int id)
{
    const float column = static_cast<float>(id % COLUMNS - COLUMNS / 2) / static_cast<float>(COLUMNS / 2);
    audio->playEffect(chainTickFile(listTouch.size()), column * TICK_PAN);
}

std::vector<qe::Vec2>& GameMapController::getListTouchPointStore()
{
    static std::vector<qe::Vec2> points;
    return points;
}

const std::vector<qe::Vec2>& GameMapController::getListTouchPoint() { return getListTouchPointStore(); }

bool GameMapController::sawBegin(int touchId) const
{
    return std::find(seenTouches.begin(), seenTouches.end(), touchId) != seenTouches.end();
}

void GameMapController::forgetTouch(int touchId)
{
    seenTouches.erase(std::remove(seenTouches.begin(), seenTouches.end(), touchId), seenTouches.end());
}

void GameMapController::onTouchBegan(qe::Touch* touch, qe::Event*)
{
    const int touchId = touch->getId();
    if (!sawBegin(touchId)) {
        seenTouches.push_back(touchId);
    }
    // The chain belongs to the touch that started it; other fingers cannot start another once
    // it has grown. A finger resting on one cell has drawn nothing yet: a new finger that lands
    // on a cell takes the chain over (a thumb on the board does not block the finger drawing).
    const bool otherFinger = chainTouchId >= 0 && chainTouchId != touchId;
    if (otherFinger && listTouch.size() > 1) {
        return;
    }
    if (touchState != TOUCH_READY || feverMgr->getTimeOfGame() <= 0.0f) {
        return;
    }
    const qe::Vec2 at = layout.toGame(touch->getLocation());
    const bool finite = std::isfinite(at.x) && std::isfinite(at.y);
    // The first cell takes a press anywhere in its square; only moves need the circles that
    // tell a diagonal from its neighbours.
    const int id = finite ? MapUtils::getSquareId(at.x, at.y, centerX, centerY) : -1;
    const bool starts = id >= 0 && checkTargetOK(id) && !tutorialRefuses(id, true);
    if (otherFinger && !starts) {
        return;
    }
    // A second touch-down of the same finger (it never ended) starts afresh.
    if (!listTouch.empty()) {
        dropChain();
    }
    if (starts) {
        // Silent until a second item joins: a tap on one item says nothing.
        pushCell(id);
        chainTouchId = touchId;
        lastTouchX = at.x;
        lastTouchY = at.y;
    }
}

void GameMapController::onTouchMoved(qe::Touch* touch, qe::Event*)
{
    if (listTouch.empty() || touch->getId() != chainTouchId) {
        return;
    }
    const qe::Vec2 at = layout.toGame(touch->getLocation());
    if (!std::isfinite(at.x) || !std::isfinite(at.y)) {
        return;
    }
    const float dx = at.x - lastTouchX;
    const float dy = at.y - lastTouchY;
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d > SWIPE_STEP) {
        const int n = static_cast<int>(std::min(std::trunc(d * SQRT2 / SWIPE_STEP), MAX_SUB_STEPS)) + 1;
        const float stepX = dx / static_cast<float>(n);
        const float stepY = dy / static_cast<float>(n);
        for (int i = 1; i <= n && !listTouch.empty(); ++i) {
            touchProcess(lastTouchX + stepX, lastTouchY + stepY);
            lastTouchX += stepX;
            lastTouchY += stepY;
        }
        // The last position fed is the finger's own.
        lastTouchX = at.x;
        lastTouchY = at.y;
    } else {
        touchProcess(at.x, at.y);
        lastTouchX = at.x;
        lastTouchY = at.y;
    }
}

void GameMapController::touchProcess(float x, float y)
{
    const int id = MapUtils::getTrueId(x, y, centerX, centerY);
    if (id < 0 || listTouch.empty()) {
        return;
    }
    const int p = checkIdOnlist(id);
    const int last = listTouch.back();
    if (p == -1) {
        BaseItem* lastItem = items[static_cast<std::size_t>(last)];
        BaseItem* item = items[static_cast<std::size_t>(id)];
        if (lastItem->type() != item->type() || !checkTargetOK(id)) {
            return;
        }
        if (std::abs(last / COLUMNS - id / COLUMNS) > 1 || std::abs(last % COLUMNS - id % COLUMNS) > 1 ||
            tutorialRefuses(id, false)) {
            return;
        }
        pushCell(id);
        soundChainTick(id);
        redrawLine(item->type());
    } else if (p == static_cast<int>(listTouch.size()) - 2) {
        // Back onto the previous cell: the last one leaves the chain with its bubble and point.
        items[static_cast<std::size_t>(last)]->leaveChain();
        listTouch.pop_back();
        for (KTAniSprite* bubble : *mapResource->getListPubble()) {
            const qe::Vec2& at = bubble->getPosition();
            if (bubble->isVisible() && MapUtils::getTrueId(at.x, at.y, centerX, centerY) == last) {
                bubble->setVisible(false);
            }
        }
        getListTouchPointStore().pop_back();
        // One step lower than the tick of the cell that left.
        soundChainTick(id);
        redrawLine(items[static_cast<std::size_t>(id)]->type());
    }
}

void GameMapController::pushCell(int id)
{
    listTouch.push_back(id);
    items[static_cast<std::size_t>(id)]->setState(STATE_SELECTED);
    const qe::Vec2 centre = getTruePosition(id % COLUMNS, id / COLUMNS);
    KTAniSprite* bubble = mapResource->getPubble(effectLayer);
    if (bubble != nullptr) {
        bubble->setPosition(centre);
    }
    LogUtils::log("GameMapController: push item: %d", id);
    getListTouchPointStore().push_back(centre);
}

void GameMapController::redrawLine(int type)
{
    // One line node for the board's life, drawn again on every change of the chain.
    const qe::Color3B colour = MapUtils::getColorByItemType(type);
    if (lineNode->getChildrenCount() == 0) {
        lineNode->addChild(TouchPoint::touchPointWithParent(parentLayer, colour));
    } else {
        static_cast<TouchPoint*>(lineNode->getChildren().front())->redraw(colour);
    }
}

void GameMapController::onTouchEnded(qe::Touch* touch, qe::Event*)
{
    const int touchId = touch->getId();
    if (!sawBegin(touchId)) {
        return;
    }
    forgetTouch(touchId);
    if (chainTouchId >= 0 && chainTouchId != touchId) {
        return;
    }
    eat();
    tutorialTouchEnded();
}

void GameMapController::onTouchesCancelled(qe::Touch* touch, qe::Event* event) { onTouchEnded(touch, event); }

void GameMapController::clearListTouch()
{
    listTouch.clear();
    for (KTAniSprite* bubble : *mapResource->getListPubble()) {
        bubble->setVisible(false);
        bubble->stop();
    }
    getListTouchPointStore().clear();
    for (qe::Node* line : lineNode->getChildren()) {
        static_cast<TouchPoint*>(line)->clear();
    }
    chainTouchId = -1;
}

void GameMapController::dropChain()
{
    // Only items still selected go back: one the chain held may be exploding by now.
    for (int id : listTouch) {
        items[static_cast<std::size_t>(id)]->leaveChain();
    }
    clearListTouch();
}

int GameMapController::checkIdOnlist(int id) const
{
    for (std::size_t i = 0; i < listTouch.size(); ++i) {
        if (listTouch[i] == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool GameMapController::checkTargetOK(int id) const
{
    if (id < 0 || id >= CELLS) {
        return false;
    }
    const int col = id % COLUMNS;
    for (int row = id / COLUMNS; row >= 0; --row) {
        if (!checkItemOk(items[static_cast<std::size_t>(row * COLUMNS + col)])) {
            return false;
        }
    }
    return true;
}

bool GameMapController::checkItemOk(const BaseItem* item)
{
    switch (item->state()) {
    case STATE_NORMAL:
    case STATE_SELECTED:
    case STATE_LANDING:
    case STATE_EVOL:
    case STATE_EVOL_LANDING:
        return true;
    default:
        return false;
    }
}

bool GameMapController::tutorialRefuses(int id, bool first) const
{
    if (!tutorial) {
        return false;
    }
    // Only a chain step that is showing takes a chain, and only along its path, in its order.
    if (guideFog == nullptr || guideFog->isWaiting() || !guideFog->onGuideTouch()) {
        return true;
    }
    const std::vector<int>& path = guideFog->getTargetTouch();
    const std::size_t at = first ? 0 : listTouch.size();
    return at >= path.size() || path[at] != id;
}

void GameMapController::tutorialTouchEnded()
{
    // A touch that ends behind the pause dialog does not move the script on.
    if (!tutorial || guideFog == nullptr || paused) {
        return;
    }
    if (!guideFog->isWaiting() && !guideFog->onGuideTouch()) {
        guideFog->nextStep();
    }
}
