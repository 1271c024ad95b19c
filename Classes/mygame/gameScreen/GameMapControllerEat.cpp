#include <algorithm>
#include <string>

#include "mygame/fever/FeverMgr.h"
#include "mygame/gameScreen/BaseItem.h"
#include "mygame/gameScreen/GameMapController.h"
#include "mygame/gameScreen/MapResource.h"
#include "mygame/gameScreen/MapUtils.h"
#include "framework/KTAniSprite.h"
#include "mygame/shell/AudioManager.h"
#include "mygame/shell/GameManager.h"
#include "mygame/shell/LogUtils.h"
#include "mygame/tutorial/GuideFog.h"
#include "qe/Sprite.h"
#include "qe/Trace.h"

namespace {
const std::string sound_item_evol_to_super = "item_evol_to_super.mp3";
const std::string sound_boom = "boom.mp3";
const std::string sound_enter_to_super = "enter_to_super.wav";
const std::string sound_super_fire = "super_fire.wav";
const std::string sound_super_thunder = "super_thunder.wav";
const std::string sound_super_wind = "super_wind.mp3";

// A burst of explosions in one frame makes at most this many boom sounds.
constexpr int EAT_SOUND_LIMIT = 2;
// Score pictures rise this far over this long.
constexpr float SCORE_FLY_TIME = 1.0f;
constexpr float SCORE_FLY_RISE = 36.0f;

bool atRest(ItemState s) { return s == STATE_NORMAL || s == STATE_LANDING; }
}  // namespace

void GameMapController::eatAll()
{
    // A chain held now is dropped first: releasing it later would set exploding or falling
    // items back to normal.
    dropChain();
    for (BaseItem* item : items) {
        item->setState(STATE_BOOM);
    }
}

void GameMapController::eat()
{
    if (tutorialRefusesRelease()) {
        soundTooShort();
        dropChain();
        return;
    }
    if (listTouch.size() <= 2) {
        soundTooShort();
        dropChain();
        return;
    }
    touchState = TOUCH_EATEN;
    traceChain();

    checkEatSuper();

    const std::size_t count = listTouch.size();
    for (std::size_t i = 0; i < count; ++i) {
        BaseItem* item = items[static_cast<std::size_t>(listTouch[i])];
        if (i == 0 && count >= 4 && itemUnlock(item->type())) {
            item->setState(STATE_EVOL);
        } else {
            item->setState(STATE_BOOM);
        }
    }
    for (int id : listTouch) {
        showScoreEate(items[static_cast<std::size_t>(id)]);
    }
    feverMgr->startTurnEat();
    feverMgr->eat(static_cast<int>(count));
    clearListTouch();
}

bool GameMapController::checkEatSuper()
{
    bool started = false;
    for (std::size_t i = 0; i < listTouch.size(); ++i) {
        const int id = listTouch[i];
        BaseItem* p = items[static_cast<std::size_t>(id)];
        const bool goesOff = p->isSuper() || (i == 0 && isFever() && itemUnlock(p->type()));
        if (!goesOff) {
            continue;
        }
        started = true;
        switch (p->type()) {
        case TYPE_MAGIC:
            eatSuperParabol(p, false);
            break;
        case TYPE_WATER:
            eatSuperWater(p);
            break;
        case TYPE_THUNDER:
        case TYPE_ELECT:
            eatSuperElect(p);
            break;
        case TYPE_STAR:
            eatSuperStar(p, id);
            break;
        case TYPE_FIRE:
            eatSuperParabol(p, true);
            break;
        case TYPE_WIND:
            eatSuperWind(p, id);
            break;
        default:
            started = false;
            break;
        }
    }
    return started;
}

bool GameMapController::itemUnlock(int type) const { return GameManager::getInstance()->itemUnlocked(type, tutorial); }

void GameMapController::gen(int col, int row)
{
    BaseItem* e = items[static_cast<std::size_t>(row * COLUMNS + col)];
    e->clearWave();
    if (row == ROWS - 1) {
        e->setPosition(getTruePosition(col, ROWS));
        e->setState(STATE_FALLING);
        e->setType(MapUtils::genType(7));
        return;
    }

    // A held chain with an item above this cell is released before the column shifts: its cell
    // ids would otherwise name other items when it is eaten.
    if (std::any_of(listTouch.begin(), listTouch.end(),
                    [&](int id) { return id % COLUMNS == col && id / COLUMNS > row; })) {
        eat();
    }

    bool moving = true;
    for (int i = row + 1; i < ROWS; ++i) {
        BaseItem* q = items[static_cast<std::size_t>(i * COLUMNS + col)];
        items[static_cast<std::size_t>((i - 1) * COLUMNS + col)] = q;
        if (moving) {
            switch (q->state()) {
            case STATE_NORMAL:
            case STATE_LANDING:
                q->setState(STATE_FALLING);
                break;
            case STATE_EVOL:
            case STATE_EVOL_LANDING:
                q->setState(STATE_EVOL_FALLING);
                break;
            case STATE_FALLING:
            case STATE_EVOL_FALLING:
                break;
            default:
                // An item that is itself exploding: its own refill moves the rest later.
                moving = false;
                break;
            }
        }
        q->setTruePosition(col, i - 1);
    }

    items[static_cast<std::size_t>((ROWS - 1) * COLUMNS + col)] = e;
    e->setTruePosition(col, ROWS - 1);
    const qe::Vec2& below = items[static_cast<std::size_t>((ROWS - 2) * COLUMNS + col)]->getSprite()->getPosition();
    e->setPosition(qe::Vec2(below.x, below.y + MapUtils::CELL_PITCH));
    // Without a way down the new item waits above the board, hidden behind the upper background.
    e->setState(moving ? STATE_FALLING : STATE_NORMAL);
    e->setType(MapUtils::genType(7));
}

void GameMapController::eatWave(int col, int row)
{
    for (int r = std::max(row - 1, 0); r <= std::min(row + 1, ROWS - 1); ++r) {
        for (int c = std::max(col - 1, 0); c <= std::min(col + 1, COLUMNS - 1); ++c) {
            explodeOne(items[static_cast<std::size_t>(r * COLUMNS + c)]);
        }
    }
}

void GameMapController::explodeOne(BaseItem* item)
{
    if (atRest(item->state())) {
        blowUp(item);
    }
}

void GameMapController::blowUp(BaseItem* item)
{
    if (item->isSuper()) {
        eatSpreadSuperItem(item);
    }
    item->setState(STATE_BOOM);
    feverMgr->eat(1);
    showScoreEate(item);
}

void GameMapController::showScoreEate(BaseItem* item)
{
    qe::Sprite* score = mapResource->getScoreEat(item->type(), isFever());
    if (score == nullptr) {
        return;
    }
    score->setPosition(item->getSprite()->getPosition());
    LogUtils::flyNode(score, SCORE_FLY_TIME, SCORE_FLY_RISE);
}

bool GameMapController::eatSuperItem()
{
    if (listTouch.size() >= 4) {
        eat();
        return true;
    }
    if (!listTouch.empty()) {
        eat();
    }
    if (mapResource->onUsingEffect()) {
        return true;
    }
    for (BaseItem* item : items) {
        if (item->isSuper()) {
            eatSpreadSuperItem(item);
            item->setState(STATE_BOOM);
            feverMgr->eat(1);
            return true;
        }
    }
    return false;
}

void GameMapController::traceChain() const
{
    qe::Trace& trace = qe::Trace::getInstance();
    if (!trace.isOpen() || listTouch.empty()) {
        return;
    }
    trace.emit("chain", {{"cells", qe::Trace::array(listTouch)},
                         {"type", qe::Trace::num(static_cast<int>(items[static_cast<std::size_t>(listTouch[0])]->type()))}});
}

// The tutorial's own release rule comes with its overlay.
bool GameMapController::tutorialRefusesRelease()
{
    if (!tutorial || guideFog == nullptr) {
        return false;
    }
    // A release that does not cover the guided path (a tap's empty chain included) is dropped
    // and the step stays; the whole path is eaten and the tutorial waits for the board.
    if (listTouch.size() != guideFog->getTargetTouch().size()) {
        return true;
    }
    guideFog->waitGameRun();
    return false;
}

void GameMapController::soundTooShort()
{
    // Only a chain that was drawn: a tap on one item, between cells or on nothing says nothing.
    if (listTouch.size() >= 2) {
        audio->playEffect(SOUND_CHAIN_TOO_SHORT);
    }
}

void GameMapController::soundEvolSuper()
{
    for (int i = 0; i < 10; ++i) {
        audio->playEffect(sound_item_evol_to_super);
    }
}

void GameMapController::soundEat()
{
    ++soundCounter;
    if (soundCounter <= EAT_SOUND_LIMIT) {
        audio->playEffect(sound_boom);
    }
}

void GameMapController::soundEnterSuper()
{
    for (int i = 0; i < 20; ++i) {
        audio->playEffect(sound_enter_to_super);
    }
}

void GameMapController::soundSuperFire() { audio->playEffect(sound_super_fire); }

void GameMapController::soundSuperThunder()
{
    for (int i = 0; i < 5; ++i) {
        audio->playEffect(sound_super_thunder);
    }
}

void GameMapController::soundSuperWind()
{
    for (int i = 0; i < 5; ++i) {
        audio->playEffect(sound_super_wind);
    }
}
