#include "mygame/screens/OnGameDialog.h"

#include "framework/ITEButton.h"
#include "framework/KTPanel.h"
#include "framework/SpriteUtils.h"
#include "mygame/shell/AudioManager.h"
#include "mygame/shell/GameManager.h"
#include "mygame/shell/GameScene.h"
#include "qe/Sprite.h"

namespace {

// The game's panel behind the buttons, its title sitting on its top edge as the end screen's
// does. The buttons stand at y 90, 0 and -90 (the switches 80 high).
constexpr float PANEL_WIDTH = 300.0f;
constexpr float PANEL_TOP = 176.0f;
constexpr float PANEL_BOTTOM = -156.0f;

// Button sheets: two frames side by side, normal then pressed.
std::unique_ptr<SpriteFrameList> cutSheet(const char* file, int w, int h, const char* format)
{
    return std::unique_ptr<SpriteFrameList>(
        SpriteUtils::loadResourceData(file, w, h, 2, 1, 2, format));
}

}  // namespace

OnGameDialog::OnGameDialog()
{
    resumeFrames = cutSheet("resume.png", 440, 87, "resume.png%d");
    menuFrames = cutSheet("menu.png", 440, 87, "menu.png%d");
    // The switches share their frame names with the menu's, so these come from the cache when
    // the menu has been shown.
    musicOnFrames = cutSheet("music_on.png", 160, 80, "music_on.png%d");
    musicOffFrames = cutSheet("music_off.png", 160, 80, "music_off.png%d");
    soundOnFrames = cutSheet("sound_on.png", 160, 80, "sound_on.png%d");
    soundOffFrames = cutSheet("sound_off.png", 160, 80, "sound_off.png%d");
}

OnGameDialog::~OnGameDialog() = default;

void OnGameDialog::create(float, float)
{
    GameScene* scene = GameScene::getInstance();
    AudioManager* audio = AudioManager::getInstance();
    // The backdrop first: the touch layer tries the last registered first, so the buttons win.
    scene->registerTouch(this, this, ID_BACKDROP);

    panel = KTPanel::create(PANEL_WIDTH, PANEL_TOP - PANEL_BOTTOM);
    m_content->addChild(panel);
    panel->setPosition(0, (PANEL_TOP + PANEL_BOTTOM) / 2);
    title = qe::Sprite::create("pause_title.png");
    m_content->addChild(title);
    title->setPosition(0, PANEL_TOP);

    auto addButton = [this, scene](SpriteFrameList* frames, float x, float y, int id) {
        auto* button = new ITEButton(frames);
        m_content->addChild(button);
        button->setPosition(x, y);
        scene->registerTouch(button, this, id);
        adoptTouchable(button);
        return button;
    };
    resumeButton = addButton(resumeFrames.get(), 0, 90, ID_RESUME);
    menuButton = addButton(menuFrames.get(), 0, 0, ID_MENU);
    soundButton = addButton(audio->soundOn ? soundOnFrames.get() : soundOffFrames.get(), -54, -90,
                            ID_SOUND);
    musicButton = addButton(audio->musicOn ? musicOnFrames.get() : musicOffFrames.get(), 54, -90,
                            ID_MUSIC);
}

void OnGameDialog::onPress(int id, float, float)
{
    if (id >= ID_RESUME && id <= ID_MUSIC && !isHiding()) {
        AudioManager::getInstance()->playEffect("btn_click.mp3");
    }
}

void OnGameDialog::onRelease(int id, float, float)
{
    // A dialog shrinking away after the game resumed only absorbs touches: a tap meant for the
    // board must not land on its menu button.
    if (isHiding()) {
        return;
    }
    AudioManager* audio = AudioManager::getInstance();
    switch (id) {
    case ID_RESUME:
        hide(ZOOM, 0.25f);
        // The whole scene runs again together, not only the board.
        if (GameScene* scene = GameScene::getInstance()) {
            scene->resumeGame();
        }
        break;
    case ID_MENU:
        GameManager::getInstance()->enterMenu();
        break;
    case ID_SOUND:
        audio->OnOffSound(!audio->soundOn);
        soundButton->changeSpriteFrame(audio->soundOn ? soundOnFrames.get() : soundOffFrames.get());
        break;
    case ID_MUSIC:
        audio->OnOffMusic(!audio->musicOn);
        musicButton->changeSpriteFrame(audio->musicOn ? musicOnFrames.get() : musicOffFrames.get());
        break;
    default:
        // The backdrop only absorbs the touch.
        break;
    }
}
