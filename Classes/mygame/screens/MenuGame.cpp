#include "mygame/screens/MenuGame.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/ITEButton.h"
#include "framework/ITESparkling.h"
#include "framework/SpriteUtils.h"
#include "mygame/effects/LightEffect.h"
#include "mygame/fever/FeverMgr.h"
#include "mygame/gameScreen/GameMapController.h"
#include "mygame/screens/BoardPanel.h"
#include "mygame/screens/TopScoresPanel.h"
#include "mygame/shell/OnlineBoards.h"
#include "mygame/shell/AndroidPlugin.h"
#include "mygame/shell/AudioManager.h"
#include "mygame/shell/GameManager.h"
#include "mygame/shell/LogUtils.h"
#include "mygame/shell/ScreenLayout.h"
#include "qe/Application.h"
#include "qe/AudioPlayer.h"
#include "qe/BlendFunc.h"
#include "qe/ClippingNode.h"
#include "qe/DelayTime.h"
#include "qe/FadeIn.h"
#include "qe/KeyCode.h"
#include "qe/Label.h"
#include "qe/Layer.h"
#include "qe/MoveTo.h"
#include "qe/RepeatForever.h"
#include "qe/ScaleTo.h"
#include "qe/Sequence.h"
#include "qe/Settings.h"
#include "qe/Sprite.h"
#include "qe/TextureCache.h"

namespace {
// The shine wraps from the right end of the logo back to its left end.
constexpr float SHINE_EDGE = 240.0f;
constexpr const char* FONT = "fonts/Marker_Felt.ttf";
// The daily pill under the row of buttons: its width, and its centre's distance below the row.
constexpr float DAILY_WIDTH = 170.0f;
constexpr float DAILY_BELOW = 78.0f;
// The back hint floats over the bottom bar's row of switches; the record line hangs from the
// top of the screen, above the logo on every screen shape.
constexpr float BACK_HINT_Y = 118.0f;
constexpr float BACK_HINT_FADE = 0.15f;
constexpr float HINT_FONT_SIZE = 26.0f;
constexpr float RECORD_BELOW_TOP = 36.0f;
constexpr float RECORD_FONT_SIZE = 26.0f;
const qe::Color3B RECORD_COLOUR(255, 236, 160);

// Takes ownership of the list that loadResourceData returns. The %d in the format becomes the
// frame's index, so each sheet needs its own prefix to keep its names apart from the others'.
std::unique_ptr<SpriteFrameList> cutSheet(const char* file, int w, int h, int columns, int rows,
                                          int count, const char* format)
{
    return std::unique_ptr<SpriteFrameList>(
        SpriteUtils::loadResourceData(file, w, h, columns, rows, count, format));
}

// The position is in the parent's coordinates, so a button moves along when its panel or bar
// slides in. Touches are registered separately by the caller.
ITEButton* makeButton(SpriteFrameList* frames, qe::Node* parent, float x, float y)
{
    auto* button = new ITEButton(frames);
    parent->addChild(button);
    button->setPosition(x, y);
    return button;
}
}  // namespace

// The audio manager is fetched here because createMenuScene reads its switches to pick the first
// pictures of the sound and music buttons.
MenuGame::MenuGame()
{
    backCounter = 0.0f;
    sweepCount = 0;
    audio = AudioManager::getInstance();
    loadScene();
}

MenuGame::~MenuGame() = default;

void MenuGame::loadScene()
{
    background = qe::Sprite::create("menu_bg_8.jpg");
    lightFrames = cutSheet("anh_sang.png", 612, 632, 1, 1, 1, "anh_sang.png%d");
    playFrames = cutSheet("play_btn.png", 246, 180, 1, 2, 2, "play_btn.png%d");
    settingFrames = cutSheet("setting_btn.png", 160, 80, 2, 1, 2, "setting_btn.png%d");
    shareFrames = cutSheet("share_btn.png", 160, 80, 2, 1, 2, "share_btn.png%d");
    highScoreFrames = cutSheet("highscore_btn.png", 160, 80, 2, 1, 2, "highscore_btn.png%d");
    rateFrames = cutSheet("rate_btn.png", 160, 80, 2, 1, 2, "rate_btn.png%d");
    moreGamesFrames = cutSheet("moregames_btn.png", 160, 80, 2, 1, 2, "moregames_btn.png%d");
    musicOnFrames = cutSheet("music_on.png", 160, 80, 2, 1, 2, "music_on.png%d");
    musicOffFrames = cutSheet("music_off.png", 160, 80, 2, 1, 2, "music_off.png%d");
    soundOnFrames = cutSheet("sound_on.png", 160, 80, 2, 1, 2, "sound_on.png%d");
    soundOffFrames = cutSheet("sound_off.png", 160, 80, 2, 1, 2, "sound_off.png%d");
    helpFrames = cutSheet("help_btn.png", 160, 80, 2, 1, 2, "help_btn.png%d");
    dailyFrames = cutSheet("toast.png", 380, 52, 1, 1, 1, "toast.png%d");
    cacheGameFrames();
}

void MenuGame::cacheGameFrames()
{
    // Only fills the frame cache: the game's fever display fetches these frames by name.
    std::unique_ptr<SpriteFrameList>(
        SpriteUtils::loadResourceData("itemNew.png", 640, 0, 96, 32, 3, 1, 3, "lightEff%d"));
}

// Everything is placed from the visible area's centre. The intro is staggered: the logo settles
// after 0.96 seconds, the button panel after 0.92 and the bottom bar after 1.07.
void MenuGame::createMenuScene()
{
    GameManager* manager = GameManager::getInstance();
    const float cx = manager->getOriginX() + manager->getScreenWidth() / 2;
    const float cy = manager->getOriginY() + manager->getScreenHeight() / 2;

    getLayer(0)->addChild(background);
    background->setPosition(cx, cy);

    // The logo with its rays, a shine clipped to the logo's shape, and sparkles over it.
    logoGroup = qe::Node::create();
    getLayer(0)->addChild(logoGroup);
    logoGroup->setPosition(cx, cy + 128);

    lightRays = new LightEffect();
    lightRays->createLight(lightFrames.get());
    lightRays->setHalfBlendAdd();
    logoGroup->addChild(lightRays);
    lightRays->setPosition(0, 0);

    logo = qe::Sprite::create("game_logo.png");
    // At 224 of 255 the logo is drawn at about 88 percent brightness, which leaves the additive
    // shine room to brighten it.
    logo->setColor(qe::Color3B(224, 224, 224));
    logoGroup->addChild(logo);
    logo->setPosition(0, -10);

    // A second sprite of the same picture serves as the stencil. The clip must keep the logo's
    // offset of -10, or the shine would be cut to a shape that no longer lies on the logo.
    auto* clip = qe::ClippingNode::create(qe::Sprite::create("game_logo.png"));
    clip->setInverted(false);
    clip->setAlphaThreshold(0.0f);
    logoGroup->addChild(clip);
    clip->setPosition(0, -10);
    shine = qe::Sprite::create("light.png");
    shine->setBlendFunc(qe::BlendFunc::ADDITIVE);
    shine->setRotation(105);
    shine->setOpacity(192);
    shine->setScale(1.5f);
    clip->addChild(shine);
    // Starting in the middle makes the first sweep half as long as the later ones, which begin at
    // the left edge.
    shine->setPosition(0, 0);

    std::unique_ptr<SpriteFrameList> sparkFrames =
        cutSheet("light_spark.png", 128, 128, 1, 1, 1, "light_spark.png%d");
    sparkle = new ITESparkling();
    // An empty sheet gives the sparkles a null frame instead of an access to a missing first
    // element.
    sparkle->setSpriteFrame(sparkFrames->empty() ? nullptr : sparkFrames->at(0));
    logoGroup->addChild(sparkle);
    sparkle->setPosition(0, 0);
    sparkle->createAreaSquare(240, 180);
    sparkle->setProbability(1.5f);
    sparkle->scheduleUpdate();
    sparkle->setScale(0.5625f);

    // Rays, logo, shine and sparkles are children of the group, so they pop in as one: up to 1.02,
    // back to 0.95, then to rest at 1.
    logoGroup->setScale(0.1f);
    logoGroup->runAction(qe::Sequence::create({
        qe::ScaleTo::create(0.6f, 1.02f),
        qe::ScaleTo::create(0.2f, 0.95f),
        qe::ScaleTo::create(0.16f, 1.0f),
    }));

    // The panel's layout follows the screen height, so that short screens keep the play
    // button clear of the logo.
    const float g = (cy - 360) * 77 / 120 + 236;
    buttonPanel = qe::Node::create();
    getLayer(2)->addChild(buttonPanel);

    // The panel's height cancels out g, so on screen the button sits at cy - 84 - (cy - 360) * 46
    // / 120. With cy 360 that is 276, 212 below the logo's centre; with cy 480 it is 350, 258
    // below. The gap grows with the screen.
    playButton = makeButton(playFrames.get(), buttonPanel, 0, g - ((cy - 360) * 46 / 120 + 144));
    registerTouch(playButton, this, BTN_PLAY);
    // A one-second pulse between 1.02 and 0.98 that runs as long as the button does.
    playButton->runAction(qe::RepeatForever::create(qe::Sequence::create({
        qe::ScaleTo::create(0.5f, 1.02f),
        qe::ScaleTo::create(0.5f, 0.98f),
    })));

    buttonPanel->setPosition(cx, -200);
    // The resting place of the small-button row: cy 360 gives g 236 and a height of 184, cy 480
    // gives g 313 and 227. The slide overshoots it by 20 and dips 8 below before settling.
    panelTarget = qe::Vec2(cx, cy - g + 60);
    buttonPanel->runAction(qe::Sequence::create({
        qe::DelayTime::create(0.45f),
        qe::MoveTo::create(0.32f, panelTarget + qe::Vec2(0, 20)),
        qe::MoveTo::create(0.1f, panelTarget + qe::Vec2(0, -8)),
        qe::MoveTo::create(0.05f, panelTarget),
    }));

    // The x positions of these four are provisional, as fitHostButtons spreads the visible ones
    // again. It leaves y alone, so the row's height is decided here.
    shareButton = makeButton(shareFrames.get(), buttonPanel, -144, 0);
    registerTouch(shareButton, this, BTN_SHARE);
    highScoreButton = makeButton(highScoreFrames.get(), buttonPanel, -48, 0);
    registerTouch(highScoreButton, this, BTN_HIGH_SCORE);
    rateButton = makeButton(rateFrames.get(), buttonPanel, 48, 0);
    registerTouch(rateButton, this, BTN_RATE);
    moreGamesButton = makeButton(moreGamesFrames.get(), buttonPanel, 144, 0);
    registerTouch(moreGamesButton, this, BTN_MORE_GAMES);

    // The bottom bar hangs on the scene itself: above every layer and out of the camera's reach.
    bottomBar = qe::Node::create();
    addChild(bottomBar);
    // The first picture follows the current setting; onRelease swaps it after each change.
    soundButton = makeButton(audio->soundOn ? soundOnFrames.get() : soundOffFrames.get(),
                             bottomBar, 45, 45);
    registerTouch(soundButton, this, BTN_SOUND);
    musicButton = makeButton(audio->musicOn ? musicOnFrames.get() : musicOffFrames.get(),
                             bottomBar, 130, 45);
    registerTouch(musicButton, this, BTN_MUSIC);
    // Above a tall phone's gesture bar.
    const ScreenLayout layout = ScreenLayout::forScreen(manager->getScreenWidth(), manager->getScreenHeight());
    bottomBar->setPosition(0, -100);
    bottomBar->runAction(qe::Sequence::create({
        qe::DelayTime::create(0.75f),
        qe::MoveTo::create(0.32f, qe::Vec2(0, layout.safeBottom())),
    }));
    // Mirrors the sound button: with cx 240 this is 435, as far from the right edge of a 480-wide
    // screen as 45 is from the left.
    helpButton = makeButton(helpFrames.get(), bottomBar, 2 * cx - 45, 45);
    registerTouch(helpButton, this, BTN_HELP);

    buildRecordLine(cx, manager->getOriginY() + layout.hudTop());
    buildBackHint(cx, layout.safeBottom());

    // Needs the four service buttons to exist, and the bottom bar to be on the scene already,
    // because the top ten panel is added after it.
    fitHostButtons();
    scheduleUpdate();
}

void MenuGame::fitHostButtons()
{
    // Buttons whose service the host lacks are not shown at all; the leaderboard stays, as the
    // player's own top ten when there is no online one.
    const struct {
        ITEButton* button;
        const char* method;
    } services[] = {
        {shareButton, "shareApp"},
        {highScoreButton, "showHighScore"},
        {rateButton, "rateApp"},
        {moreGamesButton, "enterGroupGP"},
    };
    std::vector<ITEButton*> shown;
    for (const auto& service : services) {
        const bool keep = service.button == highScoreButton || AndroidPlugin::offers(service.method);
        service.button->setVisible(keep);
        if (keep) {
            shown.push_back(service.button);
        }
    }
    // The row stays centred under the play button, 96 units apart.
    const float first = -48.0f * static_cast<float>(shown.size() - 1);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        shown[i]->setPositionX(first + 96.0f * static_cast<float>(i));
    }
    buildDailyButton(-DAILY_BELOW);
    topScores = TopScoresPanel::create(this);
    if (OnlineBoards::getInstance().isAvailable()) {
        boardPanel = BoardPanel::create(this);
        addChild(boardPanel);
    }
    // On the scene itself, after the bottom bar, so it covers everything.
    addChild(topScores);
}

void MenuGame::buildDailyButton(float y)
{
    const float x = 0.0f;
    // A pill narrowed from the record line's backing, its word beside it on the panel, so
    // that the narrowing leaves the letters as they are.
    dailyButton = makeButton(dailyFrames.get(), buttonPanel, x, y);
    dailyButton->setScaleX(DAILY_WIDTH / 380.0f);
    registerTouch(dailyButton, this, BTN_DAILY);
    qe::Label* word = qe::Label::createWithTTF("Daily", FONT, RECORD_FONT_SIZE, qe::TextHAlignment::Center);
    word->setColor(RECORD_COLOUR);
    buttonPanel->addChild(word, 1);
    word->setPosition(x, y);
}

void MenuGame::playDaily()
{
    const RankedGame daily = RankedGame::today();
    if (daily.isRanked()) {
        GameManager::getInstance()->startRanked(daily);
    }
}

void MenuGame::buildRecordLine(float cx, float top)
{
    GameManager* manager = GameManager::getInstance();
    const int best = FeverMgr::storedBest();
    const std::string text = "best " + std::to_string(best) + "     level " + std::to_string(manager->getLevel());
    recordLabel = qe::Label::createWithTTF(text, FONT, RECORD_FONT_SIZE, qe::TextHAlignment::Center);
    recordLabel->setColor(RECORD_COLOUR);
    qe::Sprite* backing = qe::Sprite::create("toast.png");
    getLayer(2)->addChild(backing);
    backing->setPosition(cx, top - RECORD_BELOW_TOP);
    backing->addChild(recordLabel);
    const qe::Size size = backing->getContentSize();
    recordLabel->setPosition(size.width / 2, size.height / 2);
}

void MenuGame::buildBackHint(float cx, float bottom)
{
    qe::Sprite* backing = qe::Sprite::create("toast.png");
    getLayer(2)->addChild(backing);
    backing->setPosition(cx, bottom + BACK_HINT_Y);
    qe::Label* text = qe::Label::createWithTTF("Press back again to exit", FONT, HINT_FONT_SIZE,
                                               qe::TextHAlignment::Center);
    backing->addChild(text);
    const qe::Size size = backing->getContentSize();
    text->setPosition(size.width / 2, size.height / 2);
    // Lets the fade of the backing carry over to the text, which would otherwise appear at full
    // strength at once.
    backing->setCascadeOpacityEnabled(true);
    backing->setVisible(false);
    backHint = backing;
}

// Acts only when the wanted state differs from the visible one. This runs every frame, and without
// the early return the fade would restart from zero each time and the hint would never become
// readable. Hiding is immediate, without a fade.
void MenuGame::updateBackHint()
{
    const bool on = backCounter > 0;
    if (on == backHint->isVisible()) {
        return;
    }
    backHint->stopAllActions();
    backHint->setVisible(on);
    if (on) {
        backHint->setOpacity(0);
        backHint->runAction(qe::FadeIn::create(BACK_HINT_FADE));
    }
}

void MenuGame::update(float delta)
{
    if (backCounter > 0) {
        backCounter -= delta;
        // Stops at exactly zero, so a later press starts from zero and not from a negative
        // remainder.
        if (backCounter < 0) {
            backCounter = 0;
        }
    }
    updateBackHint();

    // The shine speeds up towards both ends of the logo.
    const double x = shine->getPositionX();
    // The speed is 112.5 units a second at the centre and 337.5 at 240, so a full sweep takes
    // about 2.3 seconds and the half sweep at the start about 1.2.
    float next = static_cast<float>(x + (std::fabs(x) * 0.75 + 90.0) * 1.25 * delta);
    if (next > SHINE_EDGE) {
        next = -SHINE_EDGE;
        ++sweepCount;
        // Idle wraps spread the game's loading cost away from the frame that built the menu.
        if (sweepCount == 2) {
            qe::TextureCache::getInstance().addImage("backgroundVer3.jpg");
        } else if (sweepCount == 3) {
            GameMapController::preloadSound();
            qe::AudioPlayer::getInstance().preloadBackgroundMusic("mainmusic.mp3");
        }
    }
    shine->setPositionX(next);
}

void MenuGame::onPress(int id, float, float)
{
    if (id >= 0 && id <= BTN_DAILY) {
        audio->playEffect("btn_click.mp3");
    }
}

void MenuGame::onRelease(int id, float, float)
{
    GameManager* manager = GameManager::getInstance();
    switch (id) {
    case BTN_PLAY:
        LogUtils::log("Menu", "Touch at btn play");
        manager->restartGame(!manager->isTutorialDone());
        break;
    case BTN_SHARE:
        AndroidPlugin::shareApp();
        break;
    case BTN_HIGH_SCORE:
        if (AndroidPlugin::offers("showHighScore")) {
            AndroidPlugin::showHighScore();
        } else if (boardPanel != nullptr) {
            boardPanel->open(std::string());
        } else {
            topScores->open();
        }
        break;
    case BTN_RATE:
        AndroidPlugin::rateApp();
        break;
    case BTN_MORE_GAMES:
        AndroidPlugin::enterGroupGP();
        break;
    case BTN_MUSIC:
        audio->OnOffMusic(!audio->musicOn);
        musicButton->changeSpriteFrame(audio->musicOn ? musicOnFrames.get() : musicOffFrames.get());
        break;
    case BTN_SOUND:
        audio->OnOffSound(!audio->soundOn);
        soundButton->changeSpriteFrame(audio->soundOn ? soundOnFrames.get() : soundOffFrames.get());
        break;
    case BTN_HELP:
        manager->restartGame(true);
        break;
    case BTN_DAILY:
        playDaily();
        break;
    default:
        break;
    }
}

void MenuGame::onKeyReleased(int keyCode, qe::Event*)
{
    LogUtils::log("MenuGame", "keyCode %d ", keyCode);
    if (keyCode != qe::KeyCode::BACK) {
        return;
    }
    // Back closes the top ten first; it does not count towards leaving.
    if (boardPanel != nullptr && boardPanel->isOpen()) {
        boardPanel->close();
        return;
    }
    if (topScores != nullptr && topScores->isOpen()) {
        topScores->close();
        return;
    }
    // Where the app cannot leave (a web page), back on the menu neither counts nor promises an
    // exit.
    if (!qe::canEndApplication()) {
        return;
    }
    // Each key event arrives twice, so one press lifts the counter to 2; it decays by one per
    // second, and a second press while it is still above 0 crosses 1 and leaves.
    if (backCounter > 1) {
        GameManager::getInstance()->exit();
    } else {
        backCounter += 1;
        updateBackHint();
    }
}

void MenuGame::showMenu() {}

ITEButton* MenuGame::getButton(int id) const
{
    switch (id) {
    case BTN_PLAY: return playButton;
    case BTN_SHARE: return shareButton;
    case BTN_HIGH_SCORE: return highScoreButton;
    case BTN_RATE: return rateButton;
    case BTN_MORE_GAMES: return moreGamesButton;
    case BTN_MUSIC: return musicButton;
    case BTN_SOUND: return soundButton;
    case BTN_HELP: return helpButton;
    case BTN_DAILY: return dailyButton;
    default: return nullptr;
    }
}

// The caller chooses the state; the current audio setting is not consulted. The menu keeps
// ownership of the list, and any id other than the two switches gives null.
const SpriteFrameList* MenuGame::getSwitchFrames(int id, bool on) const
{
    if (id == BTN_MUSIC) {
        return on ? musicOnFrames.get() : musicOffFrames.get();
    }
    if (id == BTN_SOUND) {
        return on ? soundOnFrames.get() : soundOffFrames.get();
    }
    return nullptr;
}
