#include "mygame/tutorial/GuideFog.h"

#include <algorithm>
#include <cstdint>

#include "mygame/effects/FireBall.h"
#include "mygame/effects/LightEffect.h"
#include "mygame/fever/FeverMgr.h"
#include "mygame/fever/ManaCount.h"
#include "mygame/gameScreen/BaseItem.h"
#include "mygame/gameScreen/GameMapController.h"
#include "mygame/gameScreen/MapUtils.h"
#include "mygame/shell/GameManager.h"
#include "mygame/shell/LogUtils.h"
#include "mygame/shell/ScreenLayout.h"
#include "qe/BlendFunc.h"
#include "qe/CallFuncN.h"
#include "qe/ClippingNode.h"
#include "qe/DelayTime.h"
#include "qe/FadeIn.h"
#include "qe/Label.h"
#include "qe/MoveTo.h"
#include "qe/RepeatForever.h"
#include "qe/ScaleTo.h"
#include "qe/Sequence.h"
#include "qe/Spawn.h"
#include "qe/Sprite.h"
#include "qe/Trace.h"

namespace {

// 1 for a chain step, 0 for a tap step.
const int32_t listStep[GuideFog::STEP_COUNT] = {1, 1, 1, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 0, 1, 0};

const char* const listGuideEng[GuideFog::STEP_COUNT] = {
    "zigzag x3!",
    "diagonal line x3",
    "x4! special!",
    "eat x4, x5 or more\nsuper item appears!",
    "level up and unlock super items!",
    "eat super!",
    "eat to fill the gauge!",
    "more!",
    "more! see the effect!",
    "great! fever! be quick!      ",
    "hurry! eat! eat! eat!",
    "fever off! :(",
    "100 seconds on the clock!",
    "last 12 seconds: fever bonus!",
    "hurry! eat! eat! eat!",
    "",
};

// Text places, as offsets from the board centre (steps 12, 13 and 15 place theirs otherwise).
const qe::Vec2 listPosText[GuideFog::STEP_COUNT] = {
    {-69, -69}, {69, 138}, {138, 138}, {130, -69}, {0, 276}, {138, 0},  {0, -207}, {69, 207},
    {-32, 138}, {0, -207}, {-90, 207}, {0, -207},  {0, 0},   {0, 0},   {0, 207},  {0, 0},
};

// A chain step's path in finger order; a tap step's list only matters through its length.
const char* const listStepText[GuideFog::STEP_COUNT] = {
    "1, 9,3",       "21,29,37",     "12, 19, 26, 33", "0, 0, 80, 80",   "0, 0, 80, 80",   "12, 18, 24",
    "0, 0, 540, 100", "44, 38, 32", "42, 35, 28",     "0, 0, 540, 100", "46, 40, 34",     "0, 0, 540, 100",
    "0, 0, 540, 100", "0, 0, 540, 100", "28, 36, 37", "28, 36, 37",
};

struct PanelRow {
    int type;
    const char* text;
    float y;
};

// The panel of super items, in the order their levels unlock them.
const PanelRow panelRows[] = {
    {5, "level 1 - power of fire!", 207},   {0, "level 2 - magic balls!", 138},
    {2, "level 3 - flash of thunder!", 69}, {6, "level 4 - the wind!", 0},
    {4, "level 5 - shooting stars!", -69},  {1, "level 6 - super water!", -138},
};

constexpr int FOG_OPACITY = 180;
// The fog is scaled to this width, enough for any screen and the camera's shake.
constexpr float FOG_COVER = 2000.0f;
// The hand and its ball are drawn above everything else of the overlay.
constexpr int TOP_Z = 100;
constexpr float HAND_MOVE = 0.8f;
constexpr float HAND_REST = 0.75f;
constexpr float HAND_BACK = 0.01f;
const qe::Color3B GUIDE_COLOUR(48, 80, 255);
// The panel's resting place, from the board centre.
constexpr float PANEL_DX = -180.0f;
constexpr float PANEL_DY = -32.0f;
constexpr float PANEL_OFF_X = -300.0f;
constexpr float PANEL_SLIDE = 0.5f;
constexpr float PANEL_TEXT_X = 60.0f;
// The panel's backing: centred on the screen, from a little above the top row to a little
// below the bottom one; the rows' pictures are drawn smaller so their rays stay inside it.
constexpr float PANEL_BACK_DY = 34.5f;
constexpr float PANEL_INSET = 14.0f;
constexpr float PANEL_ROW_SCALE = 0.8f;
constexpr float ARROW_BOB = 0.5f;
// Texts stay this far inside the screen's safe edges (rounded corners, status bars).
constexpr float TEXT_MARGIN = 24.0f;
// A row's text keeps this far inside the super items' backing; a text this far from the arrow
// beside it.
constexpr float ROW_TEXT_MARGIN = 8.0f;
constexpr float ARROW_GAP = 8.0f;
// The top bar's divider is a line, not an edge: a text may come closer to it.
constexpr float TOP_BAR_GAP = 10.0f;
// A text keeps this far from whatever the step uncovers; it moves in steps of this size, at
// most this far from where it is meant to be.
constexpr float TEXT_CLEARANCE = 6.0f;
constexpr float TEXT_SEARCH_STEP = 6.0f;
constexpr float TEXT_SEARCH_REACH = 276.0f;
// Steps 12 and 13 place their texts and arrow below the clock bar, from the top bar's top.
constexpr float CLOCK_TEXT_BELOW_TOP = 130.0f;
constexpr float CLOCK_ARROW_BELOW_TOP = 85.0f;
constexpr float CLOCK_ARROW_BOB = 5.0f;
constexpr float TIME_HOLE_SHIFT = 17.0f;

bool validStep(int step) { return step >= 0 && step < GuideFog::STEP_COUNT; }

}  // namespace

GuideFog::GuideFog()
{
    init();
    autorelease();
}

GuideFog::~GuideFog() = default;

bool GuideFog::isChainStep(int step) { return validStep(step) && listStep[step] == 1; }

const char* GuideFog::getGuideText(int step) { return validStep(step) ? listGuideEng[step] : ""; }

qe::Vec2 GuideFog::getTextOffset(int step) { return validStep(step) ? listPosText[step] : qe::Vec2(); }

std::vector<int> GuideFog::stois(const std::string& text) { return LogUtils::stois(text); }

int GuideFog::stoi(const std::string& text) { return LogUtils::stoi(text); }

void GuideFog::create(float cx, float cy, FeverMgr* fever)
{
    centerX = cx;
    centerY = cy;
    feverMgr = fever;

    stepLists.clear();
    for (const char* text : listStepText) {
        stepLists.push_back(stois(text));
    }
    holes.clear();

    timeHole = qe::Sprite::create("guide_time.png");
    superHole = qe::Sprite::create("guide_super.png");
    stencil = qe::Node::create();
    stencil->addChild(timeHole);
    stencil->addChild(superHole);

    fog = qe::Sprite::create("none.png");
    fog->setColor(qe::Color3B::BLACK);
    clip = qe::ClippingNode::create();
    clip->setInverted(true);
    clip->setAlphaThreshold(0.0f);
    clip->addChild(fog);
    clip->setStencil(stencil);
    const float fogWidth = fog->getBoundingBox().size.width;
    if (fogWidth > 0.0f) {
        fog->setScale(FOG_COVER / fogWidth);
    }
    fog->setOpacity(FOG_OPACITY);
    addChild(clip);
    fog->setPosition(cx, cy);

    stepId = -1;

    guideBall = new FireBall();
    addChild(guideBall, TOP_Z);
    hand = qe::Sprite::create("hand.png");
    guideBall->addChild(hand, TOP_Z);
    guideBall->off();

    waiting = true;
    setVisible(false);

    label = qe::Label::createWithTTF("", FONT, FONT_SIZE, qe::TextHAlignment::Center);
    label->setAnchorPoint(qe::Vec2(0.5f, 0.5f));
    addChild(label);
    label->setPosition(cx, cy);
    textHome = qe::Vec2(cx, cy);

    arrow = qe::Sprite::create("mui_ten.png");
    addChild(arrow);
    arrow->setVisible(false);

    superPanel = qe::Node::create();
    addChild(superPanel);
    panelBacking = qe::Sprite::create("guide_panel.png");
    superPanel->addChild(panelBacking, -1);
    panelBacking->setPosition(-PANEL_DX, PANEL_BACK_DY);
    for (const PanelRow& row : panelRows) {
        qe::Node* item = createFakeSuperItem(row.type, row.text);
        superPanel->addChild(item);
        item->setPosition(0.0f, row.y);
    }
    superPanel->setPosition(cx + PANEL_DX, cy + PANEL_DY);
    superPanel->setVisible(false);

    for (qe::Sprite* picture : {timeHole, superHole}) {
        picture->setVisible(false);
    }
}

qe::Node* GuideFog::createFakeSuperItem(int type, const std::string& text)
{
    GameMapController* board = GameMapController::getInstance();
    SpriteFrameList* frames = board->getBaseItemlSpriteFrame(type, 5, true);
    qe::Sprite* picture = frames != nullptr && !frames->empty() ? qe::Sprite::createWithSpriteFrame(frames->front())
                                                                : qe::Sprite::create();

    LightEffect* rays = board->getLightEffectAtBg();
    rays->setScale(picture->getScale() * PANEL_ROW_SCALE);
    rays->setPosition(picture->getPosition());
    rays->setColor(MapUtils::getColorByItemType(type));
    // Held across the move: out of the pool's parent, nothing else may keep it alive. The
    // caller adds it to the panel within the frame.
    rays->retain();
    rays->removeFromParentAndCleanup(true);
    rays->autorelease();

    rays->addChild(picture);
    qe::Label* caption = qe::Label::createWithTTF(text, FONT, FONT_SIZE);
    rays->addChild(caption);
    rays->scheduleUpdate();

    caption->setAnchorPoint(qe::Vec2(0.0f, 0.5f));
    caption->setPosition(PANEL_TEXT_X, 0.0f);
    caption->setColor(MapUtils::getColorByItemType(type));
    caption->setBlendFunc(qe::BlendFunc::ADDITIVE);
    // The longest texts are wider than the room right of the panel's pictures, inside its
    // backing. The row is drawn smaller as a whole: the text's own scale makes up for it.
    const float screenWidth = GameManager::getInstance()->getScreenWidth();
    const float room =
        screenWidth - PANEL_INSET - 2 * ROW_TEXT_MARGIN - (centerX + PANEL_DX) - PANEL_ROW_SCALE * PANEL_TEXT_X;
    const float width = caption->getContentSize().width;
    const float scale = width > room && room > 0.0f ? room / width : 1.0f;
    caption->setScale(scale / PANEL_ROW_SCALE);
    // The row stays visible in itself, so the pool never hands this light effect out again.
    return rays;
}

bool GuideFog::onGuideTouch()
{
    LogUtils::log("GuideFog", "StepId = %d", stepId);
    return stepId >= 0 && stepId < LAST_STEP && isChainStep(stepId);
}

const std::vector<int>& GuideFog::getTargetTouch() const
{
    if (stepId >= 0 && stepId < LAST_STEP) {
        return stepLists[static_cast<std::size_t>(stepId)];
    }
    return stepLists.front();
}

void GuideFog::waitGameRun()
{
    LogUtils::log("GuideFog", "wait game run, curStepId = %d", stepId);
    waiting = true;
    setVisible(false);
}

void GuideFog::resumeIntro(qe::Node*) { introDelay = false; }

qe::Sprite* GuideFog::getHole()
{
    for (qe::Sprite* hole : holes) {
        if (!hole->isVisible()) {
            hole->setVisible(true);
            return hole;
        }
    }
    qe::Sprite* hole = qe::Sprite::create("mask_item.png");
    holes.push_back(hole);
    stencil->addChild(hole);
    return hole;
}

bool GuideFog::readyFor(int step)
{
    // Its text says fever is on, and a later step ends a running fever: one still starting
    // would survive it.
    if (step != FEVER_STEP || feverMgr == nullptr) {
        return true;
    }
    // The script fills the mana before this step; should the board have given less (another
    // clock's fire balls, say), fever starts now, so the tutorial can never wait for ever.
    if (feverMgr->getState() == 0) {
        feverMgr->fillMana();
    }
    return feverMgr->getState() == 2;
}

void GuideFog::nextStep()
{
    // A restart asked for once is final: a second touch of the same batch, or a cancel of
    // all touches, would start a second game.
    if (introDelay || finished) {
        return;
    }
    LogUtils::log("GuideFog", "next step, curStepId = %d", stepId);
    if (stepId >= LAST_STEP) {
        finish();
        return;
    }
    if (!readyFor(stepId + 1)) {
        return;
    }

    ++stepId;
    label->setString(listGuideEng[stepId]);
    placeText();

    setVisible(true);
    hideHighlights();
    if (isChainStep(stepId)) {
        showChainStep();
    } else {
        showTapStep();
    }
    keepTextClear();
    waiting = false;
    traceStep();
}

void GuideFog::skip()
{
    if (!finished) {
        LogUtils::log("GuideFog", "skipped at step %d", stepId);
        finish();
    }
}

void GuideFog::finish()
{
    finished = true;
    waiting = false;
    setVisible(false);
    GameManager* manager = GameManager::getInstance();
    manager->finishTutorial();
    manager->restartGame(false);
}

void GuideFog::placeText()
{
    GameManager* manager = GameManager::getInstance();
    // The top bar hangs from the screen's top less a tall phone's status bar.
    const float h = ScreenLayout::forScreen(manager->getScreenWidth(), manager->getScreenHeight()).hudTop();
    if (stepId == LAST_STEP) {
        showLetGo();
    } else if (stepId == 12 || stepId == 13) {
        label->setPosition(centerX, h - CLOCK_TEXT_BELOW_TOP);
    } else {
        label->setPosition(textHome + listPosText[stepId]);
    }
    float right = manager->getScreenWidth() - TEXT_MARGIN;
    if (arrowBesideText(stepId)) {
        // The text's trailing blanks make room for the arrow; the text itself stays left of it.
        right = manaArrowPlace().x - arrow->getContentSize().width / 2 - ARROW_GAP;
        dropTrailingBlanks();
    }
    fitLabel(label, TEXT_MARGIN, right);
    textLeft = TEXT_MARGIN;
    textRight = right;
}

std::vector<qe::Rect> GuideFog::uncoveredAreas() const
{
    std::vector<qe::Rect> areas;
    auto add = [&areas](const qe::Rect& r, float grow) {
        areas.emplace_back(r.getMinX() - grow, r.getMinY() - grow, r.size.width + 2 * grow, r.size.height + 2 * grow);
    };
    // The holes live in the stencil, which lies on the overlay as the clip does.
    const qe::Vec2 clipAt = clip->getPosition() + stencil->getPosition();
    auto addNode = [&add, &clipAt](const qe::Node* node, const qe::Vec2& offset, float grow) {
        qe::Rect r = node->getBoundingBox();
        r.origin = r.origin + offset;
        add(r, grow);
    };
    for (const qe::Sprite* hole : holes) {
        if (hole->isVisible()) {
            addNode(hole, clipAt, 0.0f);
        }
    }
    for (const qe::Sprite* hole : {timeHole, superHole}) {
        if (hole->isVisible()) {
            addNode(hole, clipAt, 0.0f);
        }
    }
    if (superPanel->isVisible()) {
        // The rows' pictures and texts where the panel comes to rest, not where its slide
        // starts; a title may lie on the backing's margin above them.
        const qe::Vec2 slide = qe::Vec2(centerX + PANEL_DX, centerY + PANEL_DY) - superPanel->getPosition();
        for (const qe::Node* row : superPanel->getChildren()) {
            if (row == panelBacking) {
                continue;
            }
            for (const qe::Node* part : row->getChildren()) {
                const qe::Rect box = part->getBoundingBox();
                const qe::Vec2 low = convertToNodeSpace(row->convertToWorldSpace(box.origin)) + slide;
                const qe::Vec2 high =
                    convertToNodeSpace(row->convertToWorldSpace(qe::Vec2(box.getMaxX(), box.getMaxY()))) + slide;
                add(qe::Rect(low.x, low.y, high.x - low.x, high.y - low.y), 0.0f);
            }
        }
    }
    if (arrow->isVisible()) {
        // It bobs a few units; the slack covers that.
        addNode(arrow, qe::Vec2(), CLOCK_ARROW_BOB);
    }
    return areas;
}

void GuideFog::keepTextClear()
{
    if (stepId == LAST_STEP || label->getString().empty()) {
        return;
    }
    // Where no place is free at the text's size (a short screen's panel of super items leaves
    // little room under the top bar), it is drawn a little smaller.
    const float fitted = label->getScaleX();
    for (float shrink : {1.0f, 0.9f, 0.8f, 0.7f}) {
        label->setScale(fitted * shrink);
        if (moveTextClear()) {
            return;
        }
    }
    label->setScale(fitted);
}

bool GuideFog::moveTextClear()
{
    GameManager* manager = GameManager::getInstance();
    const ScreenLayout layout = ScreenLayout::forScreen(manager->getScreenWidth(), manager->getScreenHeight());
    const float halfW = label->getContentSize().width * label->getScaleX() / 2 + TEXT_CLEARANCE;
    const float halfH = label->getContentSize().height * label->getScaleY() / 2 + TEXT_CLEARANCE;
    const float minX = textLeft + halfW - TEXT_CLEARANCE;
    const float maxX = textRight - halfW + TEXT_CLEARANCE;
    const float minY = layout.safeBottom() + TEXT_MARGIN + halfH - TEXT_CLEARANCE;
    const float maxY = layout.dividerY() - TOP_BAR_GAP - halfH + TEXT_CLEARANCE;
    const std::vector<qe::Rect> areas = uncoveredAreas();
    auto clear = [&](float x, float y) {
        for (const qe::Rect& r : areas) {
            if (x + halfW > r.getMinX() && x - halfW < r.getMaxX() && y + halfH > r.getMinY() &&
                y - halfH < r.getMaxY()) {
                return false;
            }
        }
        return true;
    };
    // The nearest free place on a grid around the intended one (kept inside the room); of
    // places as near, the first found, the lowest.
    const qe::Vec2 home(std::clamp(label->getPositionX(), minX, std::max(minX, maxX)),
                        std::clamp(label->getPositionY(), std::min(minY, maxY), maxY));
    bool found = false;
    qe::Vec2 best = home;
    float bestCost = 0.0f;
    const int reach = static_cast<int>(TEXT_SEARCH_REACH / TEXT_SEARCH_STEP);
    for (int j = -reach; j <= reach; ++j) {
        for (int i = -reach; i <= reach; ++i) {
            const float dx = static_cast<float>(i) * TEXT_SEARCH_STEP;
            const float dy = static_cast<float>(j) * TEXT_SEARCH_STEP;
            const float x = home.x + dx;
            const float y = home.y + dy;
            const float cost = dx * dx + dy * dy;
            if (x < minX || x > maxX || y < minY || y > maxY || (found && cost >= bestCost)) {
                continue;
            }
            if (clear(x, y)) {
                found = true;
                best = qe::Vec2(x, y);
                bestCost = cost;
            }
        }
    }
    if (found) {
        label->setPosition(best);
    }
    return found;
}

void GuideFog::dropTrailingBlanks()
{
    // Only the visible words are fitted into the room left of the arrow: they stay where they
    // were drawn with the blanks, and at their size unless they are too wide themselves.
    const std::string full = listGuideEng[stepId];
    const std::size_t last = full.find_last_not_of(' ');
    if (last == std::string::npos || last + 1 == full.size()) {
        return;
    }
    const float fullWidth = label->getContentSize().width;
    label->setString(full.substr(0, last + 1));
    label->setPositionX(label->getPositionX() - (fullWidth - label->getContentSize().width) / 2);
}

void GuideFog::fitLabel(qe::Label* text, float left, float right)
{
    // Some texts are wider than the screen in the game's font: they are drawn smaller.
    const float room = right - left;
    const float width = text->getContentSize().width;
    const float scale = width > room && width > 0.0f ? room / width : 1.0f;
    text->setScale(scale);
    // A text placed off the centre keeps inside its room.
    const float half = width * scale / 2;
    const float x = std::min(std::max(text->getPositionX(), left + half), right - half);
    text->setPositionX(x);
}

bool GuideFog::arrowBesideText(int step) { return step == 6 || step == 9 || step == 11; }

qe::Vec2 GuideFog::manaArrowPlace() const { return textHome + listPosText[6] + qe::Vec2(207, 0); }

void GuideFog::showLetGo()
{
    letGo = qe::Sprite::create("let_go.png");
    addChild(letGo);
    letGo->setPosition(textHome);
    letGo->setOpacity(0);
    letGo->runAction(qe::RepeatForever::create(
        qe::Sequence::create({qe::ScaleTo::create(0.5f, 1.06f), qe::ScaleTo::create(0.5f, 0.96f)})));
    letGo->runAction(qe::Sequence::create({qe::DelayTime::create(0.6f), qe::FadeIn::create(0.8f)}));
}

void GuideFog::hideHighlights()
{
    for (qe::Sprite* hole : holes) {
        hole->setVisible(false);
    }
    timeHole->setVisible(false);
    superPanel->setVisible(false);
    superHole->setVisible(false);
    arrow->setVisible(false);
    arrow->stopAllActions();
    guideBall->stopAllActions();
    guideBall->off();
}

void GuideFog::showChainStep()
{
    LogUtils::log("GuideFog", "show guide touch");
    GameMapController* board = GameMapController::getInstance();
    const std::vector<int>& path = stepLists[static_cast<std::size_t>(stepId)];
    openPath();
    for (int id : path) {
        qe::Sprite* hole = getHole();
        hole->setPosition(board->getShownPosition(id));
        LogUtils::log("GuideFog", "hole: x =%f, y=%f", static_cast<double>(hole->getPositionX()),
                      static_cast<double>(hole->getPositionY()));
    }

    guideBall->setVisible(true);
    guideBall->create(3, 48, 5, 15.707107f, 8, 0, 0, GUIDE_COLOUR, 33, "star4");
    const qe::Vec2 first = board->getShownPosition(path.front());
    guideBall->setPosition(first);
    std::vector<qe::Action*> moves;
    for (std::size_t i = 1; i < path.size(); ++i) {
        moves.push_back(qe::MoveTo::create(HAND_MOVE, board->getShownPosition(path[i])));
    }
    moves.push_back(qe::DelayTime::create(HAND_REST));
    moves.push_back(qe::MoveTo::create(HAND_BACK, first));
    guideBall->runAction(qe::RepeatForever::create(qe::Sequence::create(moves)));

    // Turned so that the hand leans along the first steps' paths.
    if (stepId == 0) {
        guideBall->setRotation(-45.0f);
    } else if (stepId == 1) {
        guideBall->setRotation(-90.0f);
    }

    if (stepId == 7 || stepId == 8 || stepId == 10 || stepId == 14) {
        showSuperHoleAtGauge();
    }
}

void GuideFog::keepPathOpen()
{
    if (!waiting && !finished && isChainStep(stepId)) {
        openPath();
    }
}

void GuideFog::openPath()
{
    GameMapController* board = GameMapController::getInstance();
    if (board == nullptr) {
        return;
    }
    // The board's refills and effects depend on timing; the script must not lock whatever the
    // board did, so the path is made one kind: the kind of its first cell.
    const std::vector<int>& path = stepLists[static_cast<std::size_t>(stepId)];
    const int kind = board->getItem(path.front())->type();
    bool changed = false;
    for (int id : path) {
        BaseItem* item = board->getItem(id);
        if (item->type() != kind) {
            LogUtils::log("GuideFog", "path cell %d made kind %d", id, kind);
            item->setType(kind);
            changed = true;
        }
    }
    if (changed) {
        board->onItemsRetyped();
    }
}

void GuideFog::showTapStep()
{
    introDelay = true;
    runAction(qe::Sequence::create(
        {qe::DelayTime::create(INTRO_DELAY), qe::CallFuncN::create([this](qe::Node* node) { resumeIntro(node); })}));

    GameManager* manager = GameManager::getInstance();
    const float h = ScreenLayout::forScreen(manager->getScreenWidth(), manager->getScreenHeight()).hudTop();
    const qe::Vec2 clockArrowTop(centerX, h - CLOCK_ARROW_BELOW_TOP);
    const qe::Vec2 clockArrowUp(centerX, h - CLOCK_ARROW_BELOW_TOP + CLOCK_ARROW_BOB);
    const qe::Vec2 manaArrow = manaArrowPlace();
    switch (stepId) {
    case 3: {
        const qe::Vec2 c = GameMapController::getInstance()->getShownPosition(12);
        qe::Sprite* hole = getHole();
        hole->setPosition(c);
        LogUtils::log("GuideFog", "hole: x =%f, y=%f", static_cast<double>(c.x), static_cast<double>(c.y));
        bobArrow(-90.0f, c - qe::Vec2(73, 0), c - qe::Vec2(69, 0));
        break;
    }
    case 4:
        superPanel->setVisible(true);
        superPanel->setPositionX(PANEL_OFF_X);
        superPanel->runAction(qe::MoveTo::create(PANEL_SLIDE, qe::Vec2(centerX + PANEL_DX, centerY + PANEL_DY)));
        break;
    case 6:
    case 9:
    case 11:
        showSuperHoleAtGauge();
        bobArrow(0.0f, manaArrow - qe::Vec2(0, 10), manaArrow);
        if (stepId == 11 && feverMgr != nullptr) {
            feverMgr->offLightNing();
        }
        break;
    case 12:
        timeHole->setVisible(true);
        if (feverMgr != nullptr && feverMgr->getTimeGauge() != nullptr) {
            // The hole reaches right past the bar over the seconds beside it.
            timeHole->setPosition(placeOf(feverMgr->getTimeGauge()) + qe::Vec2(TIME_HOLE_SHIFT, 0));
        }
        bobArrow(180.0f, clockArrowTop, clockArrowUp);
        break;
    case 13:
        superHole->setVisible(true);
        timeHole->setVisible(true);
        if (feverMgr != nullptr) {
            feverMgr->moveTimeToLastHit();
        }
        bobArrow(180.0f, clockArrowTop, clockArrowUp);
        break;
    default:
        break;
    }
}

void GuideFog::bobArrow(float rotation, const qe::Vec2& from, const qe::Vec2& to)
{
    arrow->setVisible(true);
    arrow->setRotation(rotation);
    arrow->setPosition(from);
    arrow->runAction(qe::RepeatForever::create(
        qe::Sequence::create({qe::MoveTo::create(ARROW_BOB, to), qe::MoveTo::create(ARROW_BOB, from)})));
}

void GuideFog::showSuperHoleAtGauge()
{
    if (feverMgr != nullptr && feverMgr->getManaGauge() != nullptr) {
        superHole->setPosition(placeOf(feverMgr->getManaGauge()));
    }
    superHole->setVisible(true);
}

qe::Vec2 GuideFog::placeOf(const qe::Node* node) const
{
    const qe::Node* parent = node->getParent();
    const qe::Vec2 world = parent != nullptr ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
    return clip->convertToNodeSpace(world);
}

void GuideFog::traceStep() const
{
    qe::Trace& trace = qe::Trace::getInstance();
    if (trace.isOpen()) {
        trace.emit("tutorial", {{"step", qe::Trace::num(stepId)}});
    }
}
