#pragma once

#include <memory>
#include <string>

#include "framework/IScenePattern.h"
#include "framework/ITETouchCallback.h"
#include "framework/SpriteFrameList.h"

class AudioManager;
class ITEButton;
class ITENumber;
class ManaCount;
class BoardPanel;
class RankedStatusLine;
class NameDialog;
class TopScoresPanel;

namespace qe {
class Event;
class Label;
class Node;
class Sprite;
}  // namespace qe

/// The screen after every normal game: the score counts up, the best score stands below it,
/// the score turns into experience with the level's bar (and a level-up display), and four
/// buttons offer sharing a picture of the result, the leaderboard, a new game and the menu.
class EndScreen : public IScenePattern, public ITETouchCallback {
public:
    enum ButtonId {
        BTN_SHARE = 0,
        BTN_LEADERBOARD = 1,
        BTN_REPLAY = 2,
        BTN_MENU = 3,
    };

    EndScreen();
    ~EndScreen() override;

    /// The most recently constructed end screen.
    static EndScreen* getInstance();

    void loadScene();
    /// Builds the screen for a finished game and starts the count; called once.
    void createScene(int score, int best);
    /// The same, told whether the game beat the best score it started with (the two-argument
    /// form takes a positive score equal to the best as one).
    void createScene(int score, int best, bool newBest);
    /// The same, told the best score the game started with: while the count is below it the
    /// best field shows it, and a new best rises with the count from there (the three-argument
    /// form takes 0 for a new best, else the best).
    void createScene(int score, int best, bool newBest, int previousBest);
    /// The text of a level-up: "Level 3 - thunder unlocked" (with the formatter's line feed).
    static std::string levelUpText(int level);
    using IScenePattern::createScene;

    /// One step of the score count.
    void updateScore();
    void increaseExp(qe::Node* node);
    void increaseExpLevelUp(qe::Node* node);
    void finishIncreaseLevelUp(qe::Node* node);

    void onPress(int id, float x, float y) override;
    void onRelease(int id, float x, float y) override;
    void onKeyReleased(int keyCode, qe::Event* event) override;

    /// Starts taking the picture to share: the buttons give way to the game logo for a few
    /// frames while the screen is captured.
    void shareFace();
    /// Counts the frames of a share in progress.
    void update(float dt) override;
    void afterCaptured(bool success, const std::string& path);
    void compareScore();
    /// Another game: the same ranked board after a ranked game, else a normal one.
    void replay();

    // Read access for tests and tools.
    ITENumber* getScoreNumber() const { return scoreNumber; }
    ITENumber* getBestNumber() const { return bestNumber; }
    int getFinalScore() const { return finalScore; }
    qe::Label* getLevelLabel() const { return levelLabel; }
    qe::Sprite* getLevelEmblem() const { return levelEmblem; }
    ManaCount* getExpBar() const { return expBar; }
    qe::Node* getLevelRow() const { return levelRow; }
    qe::Node* getButtonPanel() const { return buttonPanel; }
    qe::Node* getCapturePanel() const { return capturePanel; }
    ITEButton* getButton(int id) const;
    int getNewLevel() const { return newLevel; }
    int getShareTries() const { return shareTries; }
    bool isNewBest() const { return newBest; }
    TopScoresPanel* getTopScores() const { return topScores; }
    BoardPanel* getBoardPanel() const { return boardPanel; }
    /// A ranked game's line about its submission (else null).
    RankedStatusLine* getRankedStatus() const { return rankedStatus; }
    /// The name field of a ranked game's end screen when the host asked for a name (else null).
    NameDialog* getNameDialog() const { return nameDialog; }
    /// Where the shared picture was saved, when the host does not send it on (else null).
    qe::Label* getSavedNote() const { return savedNote; }
    qe::Sprite* getNewBestBadge() const { return newBestBadge; }
    float getFrameCount() const { return frameCount; }
    /// The black that the screen fades in from.
    qe::Sprite* getFadeIn() const { return fadeIn; }

private:
    /// The count has reached the score: a new best shows its badge and plays its sound.
    void celebrateNewBest();
    /// The level label and the emblem show this level (they change together).
    void showLevel(int level, bool levelUp);
    /// The local top ten, for hosts without an online leaderboard.
    void addHostPanels();
    /// Says on screen where the picture was saved.
    void showSavedPicture(const std::string& path);
    /// The screen comes up out of the black the game ended in, the bars beside it too.
    void fadeInFromBlack();
    /// The card that the picture to share shows in place of the buttons and the level row.
    void buildCaptureCard(float cx, float cy);
    void showCaptureCard(bool on);

    TopScoresPanel* topScores = nullptr;
    /// The online boards, when a score server was given (else nullptr).
    BoardPanel* boardPanel = nullptr;
    NameDialog* nameDialog = nullptr;
    qe::Label* savedNote = nullptr;
    /// A ranked game's line about its submission (else nullptr).
    RankedStatusLine* rankedStatus = nullptr;

    AudioManager* audio = nullptr;
    bool newBest = false;
    bool celebrated = false;
    qe::Sprite* newBestBadge = nullptr;
    std::unique_ptr<SpriteFrameList> digitFrames;
    std::unique_ptr<SpriteFrameList> shareFrames;
    std::unique_ptr<SpriteFrameList> replayFrames;
    std::unique_ptr<SpriteFrameList> menuFrames;
    qe::Sprite* background = nullptr;
    ITENumber* scoreNumber = nullptr;
    ITENumber* bestNumber = nullptr;
    int finalScore = 0;
    int finalBest = 0;
    qe::Sprite* fadeIn = nullptr;
    ITEButton* shareButton = nullptr;
    ITEButton* leaderboardButton = nullptr;
    ITEButton* replayButton = nullptr;
    ITEButton* menuButton = nullptr;
    qe::Sprite* starBlue = nullptr;
    qe::Sprite* starPink = nullptr;
    qe::Sprite* starGreen = nullptr;
    qe::Node* levelRow = nullptr;
    qe::Sprite* levelEmblem = nullptr;
    qe::Label* levelLabel = nullptr;
    ManaCount* expBar = nullptr;
    int newLevel = 0;
    qe::Node* buttonPanel = nullptr;
    qe::Node* capturePanel = nullptr;
    qe::Sprite* captionSprite = nullptr;
    float frameCount = 0.0f;
    qe::Sprite* glowSprite = nullptr;
    qe::Sprite* logoSprite = nullptr;
    int shareTries = 5;
    // The emblem and bar frames cut in createScene; kept with the screen.
    std::unique_ptr<SpriteFrameList> emblemFrames;
    std::unique_ptr<SpriteFrameList> expFrames;
};
