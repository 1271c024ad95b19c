#include "mygame/screens/EndScreen.h"
#include "mygame/screens/RankedStatusLine.h"

#include <algorithm>
#include <string>

#include "framework/ITEButton.h"
#include "framework/ITENumber.h"
#include "framework/KTBarShade.h"
#include "framework/KTPanel.h"
#include "framework/SpriteUtils.h"
#include "mygame/fever/ManaCount.h"
#include "mygame/gameScreen/MapUtils.h"
#include "mygame/screens/BoardPanel.h"
#include "mygame/screens/NameDialog.h"
#include "mygame/screens/TopScoresPanel.h"
#include "mygame/shell/OnlineBoards.h"
#include "mygame/shell/PlayerAccount.h"
#include "mygame/shell/AndroidPlugin.h"
#include "mygame/shell/AudioManager.h"
#include "mygame/shell/GameManager.h"
#include "mygame/shell/ScreenLayout.h"
#include "mygame/shell/LogUtils.h"
#include "qe/BlendFunc.h"
#include "qe/CallFuncN.h"
#include "qe/DelayTime.h"
#include "qe/Director.h"
#include "qe/FileUtils.h"
#include "qe/FadeIn.h"
#include "qe/FadeOut.h"
#include "qe/KeyCode.h"
#include "qe/Label.h"
#include "qe/Layer.h"
#include "qe/RepeatForever.h"
#include "qe/ScaleTo.h"
#include "qe/ScreenCapture.h"
#include "qe/Sequence.h"
#include "qe/Sprite.h"

namespace {
EndScreen* s_instance = nullptr;

constexpr const char* LEVEL_FONT = "fonts/Marker_Felt.ttf";
// The blue star's centre stays this far above the bottom edge (its radius and a margin).
constexpr float LOW_STAR_MIN_Y = 50.0f;
constexpr float LEVEL_FONT_SIZE = 28.0f;
// A ranked game's submission line, under the replay and menu buttons.
constexpr float RANKED_STATUS_Y = -372.0f;
constexpr float RANKED_STATUS_HIGH_Y = -216.0f;
constexpr float RANKED_STATUS_HALF_HEIGHT = 26.0f;
constexpr float RANKED_STATUS_MARGIN = 16.0f;
// The level row keeps at least this far from the screen's left and top edges (its text stands
// higher than the emblem; on a 4:3 screen the result panel's title is right under it).
constexpr float LEVEL_ROW_INSET = 18.0f;
constexpr float LEVEL_ROW_TOP_INSET = 12.0f;
// The level text: bright and solid on the dark sky, gold once a level-up is shown.
const qe::Color3B LEVEL_TEXT{235, 235, 255};
const qe::Color3B LEVEL_UP_TEXT{255, 222, 96};
// The new-best badge sits on the score's right, tilted like a sticker.
constexpr float NEW_BEST_X = 160.0f;
constexpr float NEW_BEST_Y = 34.0f;
constexpr float NEW_BEST_TILT = 14.0f;
constexpr float NEW_BEST_SCALE = 0.62f;
constexpr const char* SOUND_NEW_BEST = "new_best.ogg";
// Where a saved picture is said to be: over the buttons, for a few seconds.
constexpr float SAVED_FONT_SIZE = 24.0f;
constexpr float SAVED_MARGIN = 16.0f;
constexpr float SAVED_NOTE_Y = -200.0f;
constexpr float SAVED_NOTE_TIME = 4.0f;
// The card of the shared picture, about the screen's centre: the score's digits stand at 117,
// the best's at 39. It covers the result panel of the background whole.
constexpr float CARD_WIDTH = 480.0f;
// On a short screen its top comes down to keep inside the screen's margin, and the logo
// between the top and the score's caption shrinks to fit.
constexpr float CARD_TOP = 352.0f;
constexpr float CARD_BOTTOM = -192.0f;
constexpr float CARD_EDGE_MARGIN = 18.0f;
constexpr float CARD_LOGO_ROOM_BOTTOM = 182.0f;
constexpr float CARD_LOGO_PAD = 16.0f;
constexpr float CARD_LOGO_SCALE = 0.58f;
constexpr float CARD_CAPTION_SIZE = 28.0f;
constexpr float CARD_SCORE_CAPTION_Y = 158.0f;
constexpr float CARD_BEST_CAPTION_Y = 76.0f;
constexpr float CARD_DIVIDER_Y = -14.0f;
constexpr float CARD_DIVIDER_WIDTH = 340.0f;
constexpr float CARD_LEVEL_Y = -96.0f;
constexpr float CARD_EMBLEM_SCALE = 0.66f;
constexpr float CARD_LEVEL_SIZE = 34.0f;
constexpr float CARD_LEVEL_GAP = 12.0f;
// The screen comes up out of black in this time.
constexpr float FADE_IN_TIME = 0.45f;
constexpr float FADE_IN_MARGIN = 16.0f;
constexpr int FADE_IN_Z = 100;
// Share attempts left after a success or a fresh screen.
constexpr int SHARE_TRIES = 10;

std::unique_ptr<SpriteFrameList> cutSheet(const char* file, int w, int h, int columns, int rows,
                                          int count, const char* format)
{
    return std::unique_ptr<SpriteFrameList>(
        SpriteUtils::loadResourceData(file, w, h, columns, rows, count, format));
}

qe::SpriteFrame* frameAt(const SpriteFrameList* frames, int index)
{
    if (!frames || frames->empty()) {
        return nullptr;
    }
    // A level outside the table (a hand-edited settings file) shows the nearest emblem.
    index = std::clamp(index, 0, static_cast<int>(frames->size()) - 1);
    return (*frames)[static_cast<std::size_t>(index)];
}

qe::Sprite* addSprite(const char* file, qe::Node* parent, float x, float y)
{
    qe::Sprite* sprite = qe::Sprite::create(file);
    parent->addChild(sprite);
    sprite->setPosition(x, y);
    return sprite;
}
}  // namespace

EndScreen::EndScreen()
{
    finalScore = 0;
    shareTries = 5;
    s_instance = this;
    audio = AudioManager::getInstance();
    loadScene();
}

EndScreen::~EndScreen()
{
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

EndScreen* EndScreen::getInstance()
{
    return s_instance;
}

void EndScreen::loadScene()
{
    background = qe::Sprite::create("ending.jpg");
    digitFrames = cutSheet("number.png", 240, 28, 10, 1, 10, "number.png%d");
    shareFrames = cutSheet("score_share_btn.png", 256, 64, 4, 1, 4, "score_share_btn.png%d");
    replayFrames = cutSheet("replay.png", 404, 87, 2, 1, 2, "replay.png%d");
    menuFrames = cutSheet("menu_game_over.png", 356, 87, 2, 1, 2, "menu_game_over.png%d");
    audio->preloadSound(SOUND_NEW_BEST);
}

void EndScreen::createScene(int score, int best) { createScene(score, best, score > 0 && score >= best); }

std::string EndScreen::levelUpText(int level)
{
    // What each level's unlocked kind is called on the tutorial's level list.
    static const char* const names[] = {"fire", "magic ball", "thunder", "wind", "star", "water"};
    if (level < 1 || level > 6) {
        return LogUtils::getString("Level %d", level);
    }
    return LogUtils::getString("Level %d - %s unlocked", level, names[level - 1]);
}

void EndScreen::createScene(int score, int best, bool beatBest)
{
    createScene(score, best, beatBest, beatBest ? 0 : best);
}

void EndScreen::createScene(int score, int best, bool beatBest, int previousBest)
{
    newBest = beatBest;
    finalBest = best;
    GameManager* manager = GameManager::getInstance();
    const float cx = manager->getOriginX() + manager->getScreenWidth() / 2;
    const float cy = manager->getOriginY() + manager->getScreenHeight() / 2;

    AndroidPlugin::sendHighScore(score);

    getLayer(0)->addChild(background);
    background->setPosition(cx, cy);

    scoreNumber = new ITENumber();
    scoreNumber->createNumber(digitFrames.get(), 0);
    finalScore = score;
    scoreNumber->setValue(0);
    scoreNumber->setPosition(cx, cy + 117);
    getLayer(2)->addChild(scoreNumber);

    bestNumber = new ITENumber();
    bestNumber->createNumber(digitFrames.get(), 0);
    // A best this game beats is not given away before the count gets there.
    bestNumber->setValue(beatBest ? std::min(previousBest, best) : best);
    bestNumber->setPosition(cx, cy + 39);
    getLayer(2)->addChild(bestNumber);

    buttonPanel = qe::Node::create();
    getLayer(0)->addChild(buttonPanel);
    buttonPanel->setPosition(cx, cy);
    captionSprite = addSprite("compare_share_score.png", buttonPanel, -43, -93);
    SpriteFrameList& share = *shareFrames;
    shareButton = new ITEButton(frameAt(&share, 0), frameAt(&share, 1));
    buttonPanel->addChild(shareButton);
    shareButton->setPosition(108, -47);
    registerTouch(shareButton, this, BTN_SHARE);
    leaderboardButton = new ITEButton(frameAt(&share, 2), frameAt(&share, 3));
    buttonPanel->addChild(leaderboardButton);
    leaderboardButton->setPosition(108, -128);
    registerTouch(leaderboardButton, this, BTN_LEADERBOARD);
    replayButton = new ITEButton(replayFrames.get());
    buttonPanel->addChild(replayButton);
    replayButton->setPosition(95, -292);
    registerTouch(replayButton, this, BTN_REPLAY);
    menuButton = new ITEButton(menuFrames.get());
    buttonPanel->addChild(menuButton);
    menuButton->setPosition(-107, -292);
    registerTouch(menuButton, this, BTN_MENU);

    starGreen = addSprite("end_star_green.png", getLayer(0), cx - 209, cy + 135);
    // On a 4:3 screen the low star would hang over the bottom edge: it stays on the screen.
    starBlue = addSprite("end_star_blue.png", getLayer(0), cx - 213,
                         std::max(cy - 340, manager->getOriginY() + LOW_STAR_MIN_Y));
    starPink = addSprite("end_star_pink.png", getLayer(0), cx + 205, cy - 253);
    if (GameManager::getInstance()->getRanked().isRanked()) {
        // Under the buttons: how the game's submission to the online board goes, on its own
        // backing above the stars, which it would otherwise run into.
        rankedStatus = RankedStatusLine::create(manager->getScreenWidth() - 2 * RANKED_STATUS_MARGIN);
        getLayer(2)->addChild(rankedStatus);
        // Where the screen is too short for it under the buttons (4:3), between the panel
        // and the buttons.
        const bool fitsBelow = cy + RANKED_STATUS_Y - RANKED_STATUS_HALF_HEIGHT >=
                               manager->getOriginY() + RANKED_STATUS_MARGIN;
        rankedStatus->setPosition(cx, cy + (fitsBelow ? RANKED_STATUS_Y : RANKED_STATUS_HIGH_Y));
    }

    shareTries = SHARE_TRIES;

    // What the player had before this game's experience is added.
    const int oldLevel = manager->getLevel();
    const float oldRatio = manager->getRatioExp();

    manager->incExp(score);

    // On the scene itself, so it is drawn above every layer.
    levelRow = qe::Node::create();
    addChild(levelRow);
    // Below a tall phone's status bar, as the game's top bar is, and clear of a screen's
    // rounded corners on every shape.
    const float safeTop = ScreenLayout::forScreen(manager->getScreenWidth(), manager->getScreenHeight()).safeTop();
    levelRow->setPosition(LEVEL_ROW_INSET, 2 * cy - 48 - std::max(safeTop, LEVEL_ROW_TOP_INSET));

    emblemFrames = std::unique_ptr<SpriteFrameList>(SpriteUtils::loadResourceData(
        "itemNew.png", 768, 256, 256, 512, 2, 4, 8, "level_frag.png%d"));
    newLevel = manager->getLevel();
    // The emblem and the label show the level the game started at until a level-up is shown.
    levelEmblem = qe::Sprite::createWithSpriteFrame(frameAt(emblemFrames.get(), oldLevel - 1));
    levelRow->addChild(levelEmblem);
    levelEmblem->setPositionX(48);

    expFrames = cutSheet("exp.png", 128, 64, 1, 2, 2, "exp.png%d");
    expBar = new ManaCount();
    expBar->create(frameAt(expFrames.get(), 1), frameAt(expFrames.get(), 0),
                   frameAt(expFrames.get(), 1), 0.25f);
    expBar->setScaleTime(1.0f);
    levelRow->addChild(expBar);
    expBar->setValue(oldRatio, true);
    expBar->setPosition(150, -24);
    expBar->scheduleUpdate();
    expBar->setFlash(false, 0.02f);

    if (oldLevel < newLevel) {
        levelLabel = qe::Label::createWithTTF(LogUtils::getString("level %d", oldLevel),
                                              LEVEL_FONT, LEVEL_FONT_SIZE);
        expBar->runAction(qe::Sequence::create({
            qe::DelayTime::create(0.36f),
            qe::CallFuncN::create([this](qe::Node* node) { increaseExpLevelUp(node); }),
        }));
    } else {
        levelLabel = qe::Label::createWithTTF(LogUtils::getString("level %d", newLevel),
                                              LEVEL_FONT, LEVEL_FONT_SIZE);
        expBar->runAction(qe::Sequence::create({
            qe::DelayTime::create(0.36f),
            qe::CallFuncN::create([this](qe::Node* node) { increaseExp(node); }),
        }));
        // The last level has no bar to fill.
        if (newLevel > 5) {
            expBar->setVisible(false);
        }
    }
    levelRow->addChild(levelLabel);
    levelLabel->setAnchorPoint(qe::Vec2(0, 0.5f));
    levelLabel->setPosition(96, 15);
    levelLabel->setColor(LEVEL_TEXT);

    buildCaptureCard(cx, cy);
    addHostPanels();
    fadeInFromBlack();
    audio->playEffect("end_game.ogg");
    updateScore();
}

void EndScreen::buildCaptureCard(float cx, float cy)
{
    // The picture to share is a card: the logo, the score and the best (the numbers of layer 2
    // lie on it), the level, on an opaque panel with the rays behind it. It stands in for the
    // buttons and the level row while the picture is taken.
    capturePanel = qe::Node::create();
    getLayer(0)->addChild(capturePanel);
    capturePanel->setPosition(cx, cy);
    const float top = std::min(CARD_TOP, cy - GameManager::getInstance()->getOriginY() - CARD_EDGE_MARGIN);
    const float centreY = (top + CARD_BOTTOM) / 2;
    glowSprite = addSprite("anh_sang.png", capturePanel, 0, centreY);
    KTPanel* card = KTPanel::create(CARD_WIDTH, top - CARD_BOTTOM);
    capturePanel->addChild(card);
    card->setPosition(0, centreY);
    const float logoRoom = top - CARD_LOGO_PAD - CARD_LOGO_ROOM_BOTTOM;
    logoSprite = addSprite("game_logo.png", capturePanel, 0, (top - CARD_LOGO_PAD + CARD_LOGO_ROOM_BOTTOM) / 2);
    const float logoHeight = logoSprite->getContentSize().height;
    logoSprite->setScale(logoHeight > 0.0f ? std::min(CARD_LOGO_SCALE, logoRoom / logoHeight) : CARD_LOGO_SCALE);
    auto caption = [this](const char* text, float y, const qe::Color3B& colour) {
        qe::Label* label = qe::Label::createWithTTF(text, LEVEL_FONT, CARD_CAPTION_SIZE);
        label->setColor(colour);
        label->setPosition(0, y);
        capturePanel->addChild(label);
    };
    caption("Score", CARD_SCORE_CAPTION_Y, LEVEL_TEXT);
    caption("Best", CARD_BEST_CAPTION_Y, LEVEL_UP_TEXT);
    qe::Sprite* divider = SpriteUtils::createBlock(CARD_DIVIDER_WIDTH, 2.0f, qe::Color3B::WHITE, 46);
    capturePanel->addChild(divider);
    divider->setPosition(0, CARD_DIVIDER_Y);
    qe::Sprite* emblem = qe::Sprite::createWithSpriteFrame(frameAt(emblemFrames.get(), newLevel - 1));
    capturePanel->addChild(emblem);
    emblem->setScale(CARD_EMBLEM_SCALE);
    qe::Label* level = qe::Label::createWithTTF("level " + std::to_string(newLevel), LEVEL_FONT, CARD_LEVEL_SIZE);
    level->setColor(LEVEL_TEXT);
    capturePanel->addChild(level);
    // The emblem and its text side by side, centred on the card.
    const float emblemWidth = emblem->getContentSize().width * CARD_EMBLEM_SCALE;
    const float rowWidth = emblemWidth + CARD_LEVEL_GAP + level->getContentSize().width;
    emblem->setPosition(-rowWidth / 2 + emblemWidth / 2, CARD_LEVEL_Y);
    level->setAnchorPoint(qe::Vec2(0, 0.5f));
    level->setPosition(-rowWidth / 2 + emblemWidth + CARD_LEVEL_GAP, CARD_LEVEL_Y);
    capturePanel->setVisible(false);
}

void EndScreen::showCaptureCard(bool on)
{
    capturePanel->setVisible(on);
    buttonPanel->setVisible(!on);
    if (rankedStatus != nullptr) {
        rankedStatus->setVisible(!on);
    }
    levelRow->setVisible(!on);
    // Its tips would peek out beside the card.
    starGreen->setVisible(!on);
}

void EndScreen::fadeInFromBlack()
{
    GameManager* manager = GameManager::getInstance();
    const float w = manager->getScreenWidth();
    const float h = manager->getScreenHeight();
    fadeIn = SpriteUtils::createBlock(w + 2 * FADE_IN_MARGIN, h + 2 * FADE_IN_MARGIN, qe::Color3B::BLACK, 255);
    fadeIn->setPosition(manager->getOriginX() + w / 2, manager->getOriginY() + h / 2);
    // Over everything of the screen, the level row and the top ten included.
    addChild(fadeIn, FADE_IN_Z);
    fadeIn->runAction(qe::Sequence::create({
        qe::FadeOut::create(FADE_IN_TIME),
        qe::CallFuncN::create([](qe::Node* node) { node->setVisible(false); }),
    }));
    KTBarShade* bars = KTBarShade::create();
    addChild(bars);
    bars->watch(fadeIn);
}

void EndScreen::addHostPanels()
{
    topScores = TopScoresPanel::create(this);
    if (OnlineBoards::getInstance().isAvailable()) {
        boardPanel = BoardPanel::create(this);
        addChild(boardPanel);
    }
    // Above the level row, which hangs on the scene too.
    addChild(topScores);
    // A ranked game's first submission waits for the player's name, when the host asks.
    PlayerAccount& account = PlayerAccount::getInstance();
    if (GameManager::getInstance()->getRanked().isRanked() && account.asksName()) {
        nameDialog = NameDialog::create(this);
        addChild(nameDialog);
        nameDialog->open(std::string(), "Skip", [](const std::string& name) { PlayerAccount::getInstance().answerName(name); },
                         [] { PlayerAccount::getInstance().skipName(); });
    }
}

void EndScreen::showSavedPicture(const std::string& path)
{
    // Said in the player's own words for a path: the home folder as "~".
    std::string shown = path;
    const std::string homeDir = qe::FileUtils::getInstance().getHomeDirectory();
    if (homeDir.size() > 1 && shown.compare(0, homeDir.size() + 1, homeDir + "/") == 0) {
        shown = "~" + shown.substr(homeDir.size());
    }
    if (savedNote == nullptr) {
        savedNote = qe::Label::createWithTTF("", LEVEL_FONT, SAVED_FONT_SIZE, qe::TextHAlignment::Center);
        buttonPanel->getParent()->addChild(savedNote);
        savedNote->setColor(LEVEL_TEXT);
    }
    savedNote->stopAllActions();
    savedNote->setString("Picture saved to\n" + shown);
    savedNote->setOpacity(255);
    savedNote->setVisible(true);
    // Kept inside the screen with a margin, however long the path.
    const float room = GameManager::getInstance()->getScreenWidth() - 2 * SAVED_MARGIN;
    const float width = savedNote->getContentSize().width;
    savedNote->setScale(width > room ? room / width : 1.0f);
    savedNote->setPosition(buttonPanel->getPositionX(), buttonPanel->getPositionY() + SAVED_NOTE_Y);
    savedNote->runAction(qe::Sequence::create({
        qe::DelayTime::create(SAVED_NOTE_TIME),
        qe::FadeOut::create(0.5f),
    }));
}

void EndScreen::updateScore()
{
    const int value = scoreNumber->getValue();
    if (value >= finalScore) {
        celebrateNewBest();
        return;
    }
    // Small scores tick up by a few points; large ones arrive in about forty steps.
    const int range = finalScore < 1000 ? 50 : finalScore / 20;
    int step = LogUtils::rand() % range + 1;
    // Compared as a difference: near the top of the int range the sum would overflow.
    if (step > finalScore - value) {
        step = finalScore - value;
    }
    scoreNumber->setValue(value + step);
    // A new best follows the count once it has passed the old one.
    if (newBest && value + step > bestNumber->getValue()) {
        bestNumber->setValue(std::min(value + step, finalBest));
    }
    runAction(qe::Sequence::create({
        qe::DelayTime::create(0.03f),
        qe::CallFuncN::create([this](qe::Node*) { updateScore(); }),
    }));
}

void EndScreen::increaseExp(qe::Node*)
{
    expBar->setValue(GameManager::getInstance()->getRatioExp(), false);
}

void EndScreen::increaseExpLevelUp(qe::Node*)
{
    // The bar fills up from where it stands at one unit per second; the label changes just
    // after it is full.
    const float delay = 1 - expBar->getValue() + 0.1f;
    expBar->setValue(1.0f, false);
    expBar->runAction(qe::Sequence::create({
        qe::DelayTime::create(delay),
        qe::CallFuncN::create([this](qe::Node* node) { finishIncreaseLevelUp(node); }),
    }));
    if (newLevel >= 6) {
        expBar->setVisible(false);
    }
}

void EndScreen::finishIncreaseLevelUp(qe::Node*)
{
    expBar->setValue(0.0f, true);
    showLevel(newLevel, true);
}

void EndScreen::showLevel(int level, bool levelUp)
{
    levelEmblem->setSpriteFrame(frameAt(emblemFrames.get(), level - 1));
    levelLabel->setString(levelUp ? levelUpText(level) : LogUtils::getString("level %d", level));
    if (!levelUp) {
        return;
    }
    // One pop for the news, then the emblem breathes slowly; the text stays still and solid.
    levelLabel->setColor(LEVEL_UP_TEXT);
    levelLabel->setScale(1.3f);
    levelLabel->runAction(qe::ScaleTo::create(0.25f, 1.0f));
    levelEmblem->runAction(qe::RepeatForever::create(qe::Sequence::create({
        qe::ScaleTo::create(0.5f, 1.1f),
        qe::ScaleTo::create(0.5f, 0.9f),
    })));
}

void EndScreen::celebrateNewBest()
{
    if (!newBest || celebrated) {
        return;
    }
    celebrated = true;
    newBestBadge = qe::Sprite::create("new_best.png");
    getLayer(2)->addChild(newBestBadge);
    newBestBadge->setPosition(scoreNumber->getPositionX() + NEW_BEST_X, scoreNumber->getPositionY() + NEW_BEST_Y);
    newBestBadge->setRotation(NEW_BEST_TILT);
    newBestBadge->setScale(0.1f);
    newBestBadge->runAction(qe::Sequence::create({
        qe::ScaleTo::create(0.2f, NEW_BEST_SCALE * 1.2f),
        qe::ScaleTo::create(0.12f, NEW_BEST_SCALE),
    }));
    audio->playEffect(SOUND_NEW_BEST);
}

void EndScreen::onPress(int id, float, float)
{
    if (id >= BTN_SHARE && id <= BTN_MENU) {
        audio->playEffect("btn_click.mp3");
    }
}

void EndScreen::onRelease(int id, float, float)
{
    switch (id) {
    case BTN_SHARE:
        LogUtils::log("EndGame", "Touch at btn FACE");
        shareFace();
        break;
    case BTN_LEADERBOARD:
        LogUtils::log("EndGame", "Touch at btn GOOGLE");
        compareScore();
        break;
    case BTN_REPLAY:
        replay();
        break;
    case BTN_MENU:
        GameManager::getInstance()->enterMenu();
        break;
    default:
        break;
    }
}

void EndScreen::onKeyReleased(int keyCode, qe::Event*)
{
    LogUtils::log("EndScreen", "keyCode %d ", keyCode);
    if (keyCode != qe::KeyCode::BACK) {
        return;
    }
    if (boardPanel != nullptr && boardPanel->isOpen()) {
        boardPanel->close();
        return;
    }
    if (topScores != nullptr && topScores->isOpen()) {
        topScores->close();
        return;
    }
    GameManager::getInstance()->enterMenu();
}

void EndScreen::shareFace()
{
    --shareTries;
    if (shareTries < 1) {
        return;
    }
    frameCount = 0;
    scheduleUpdate();
    showCaptureCard(true);
}

void EndScreen::update(float)
{
    // Counted in frames: the capture must land on a frame drawn with the logo in place.
    frameCount += 1;
    if (frameCount == 5) {
        audio->playEffect("share_score_to_face.mp3");
        const std::string path = AndroidPlugin::getPicturePath();
        // The screen may be replaced before the capture reports back; keep it alive till then.
        // A screen left meanwhile only lets go: the picture is of the next screen.
        retain();
        qe::ScreenCapture::getInstance().captureNextFrame(
            path, [this](bool success, const std::string& savedPath) {
                if (qe::Director::getInstance().getRunningScene() == getScene()) {
                    afterCaptured(success, savedPath);
                }
                release();
            });
        LogUtils::log("EndScreen", "Path = %s", path.c_str());
    }
    if (frameCount == 8) {
        showCaptureCard(false);
    }
}

void EndScreen::afterCaptured(bool success, const std::string& path)
{
    if (success) {
        shareTries = SHARE_TRIES;
        showCaptureCard(false);
        unscheduleUpdate();
        if (AndroidPlugin::offers("shareFace")) {
            AndroidPlugin::shareFace();
        } else {
            showSavedPicture(path);
        }
    } else {
        LogUtils::log("Capture screen failed.");
        shareFace();
    }
}

void EndScreen::compareScore()
{
    if (AndroidPlugin::offers("showHighScore")) {
        AndroidPlugin::showHighScore();
    } else if (boardPanel != nullptr) {
        boardPanel->open(GameManager::getInstance()->getRanked().boardName());
    } else {
        topScores->open();
    }
}

void EndScreen::replay()
{
    GameManager* manager = GameManager::getInstance();
    if (manager->getRanked().isRanked()) {
        manager->startRanked(manager->getRanked());
    } else {
        manager->restartGame(false);
    }
}

ITEButton* EndScreen::getButton(int id) const
{
    switch (id) {
    case BTN_SHARE: return shareButton;
    case BTN_LEADERBOARD: return leaderboardButton;
    case BTN_REPLAY: return replayButton;
    case BTN_MENU: return menuButton;
    default: return nullptr;
    }
}
