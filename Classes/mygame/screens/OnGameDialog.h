#pragma once

#include <memory>

#include "framework/ITEDialog.h"
#include "framework/ITETouchCallback.h"
#include "framework/SpriteFrameList.h"

class ITEButton;
class KTPanel;

namespace qe {
class Sprite;
}

/// The pause pop-up of a game, on the game's panel under its title: resume, back to the menu, and
/// the sound and music switches.
/// While visible it takes every touch, so the board cannot be played behind it.
///
/// The dialog base already hands the object to the autorelease pool in its constructor; create
/// must not do it again.
class OnGameDialog : public ITEDialog, public ITETouchCallback {
public:
    static constexpr int ID_BACKDROP = 0;
    static constexpr int ID_RESUME = 1;
    static constexpr int ID_MENU = 2;
    static constexpr int ID_SOUND = 3;
    static constexpr int ID_MUSIC = 4;

    /// Cuts the button sheets; the buttons come with create.
    OnGameDialog();
    ~OnGameDialog() override;

    /// Builds the buttons and registers every touchable with the running game scene. The
    /// arguments (half the visible size) are not used: the content sits at the window centre.
    void create(float x, float y);

    // The touchable's own press and release stay visible beside the receiver's.
    using ITEDialog::onPress;
    using ITEDialog::onRelease;
    void onPress(int id, float x, float y) override;
    void onRelease(int id, float x, float y) override;

    ITEButton* getResumeButton() const { return resumeButton; }
    ITEButton* getMenuButton() const { return menuButton; }
    ITEButton* getSoundButton() const { return soundButton; }
    ITEButton* getMusicButton() const { return musicButton; }
    KTPanel* getPanel() const { return panel; }
    qe::Sprite* getTitle() const { return title; }

private:
    std::unique_ptr<SpriteFrameList> resumeFrames;
    std::unique_ptr<SpriteFrameList> menuFrames;
    std::unique_ptr<SpriteFrameList> soundOnFrames;
    std::unique_ptr<SpriteFrameList> musicOnFrames;
    std::unique_ptr<SpriteFrameList> soundOffFrames;
    std::unique_ptr<SpriteFrameList> musicOffFrames;
    ITEButton* resumeButton = nullptr;
    ITEButton* menuButton = nullptr;
    ITEButton* soundButton = nullptr;
    ITEButton* musicButton = nullptr;
    KTPanel* panel = nullptr;
    qe::Sprite* title = nullptr;
};
