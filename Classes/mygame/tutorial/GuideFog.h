#pragma once

#include <string>
#include <vector>

#include "qe/Node.h"
#include "qe/Rect.h"
#include "qe/Vec2.h"

namespace qe {
class ClippingNode;
class Label;
class Sprite;
}  // namespace qe

class FeverMgr;
class FireBall;

/// The guided tutorial: a dark fog over the game screen with holes cut into it, through which a
/// fixed script of 16 steps shows the player one thing at a time.
///
/// A chain step uncovers a path of board cells and moves a hand along it; the player must drag
/// exactly that chain, and the step ends when the board has come to rest after eating it. A tap
/// step shows a text (sometimes with the mana gauge or the clock bar uncovered, an arrow or the
/// panel of super items) and ends when a finger lifts, but not in its first 0.68 s. After the
/// last step the tutorial is marked done and a normal game starts.
///
/// Handshake with the board: the overlay starts hidden and waiting; the board at rest calls
/// nextStep while waiting is set; a chain covering the path calls waitGameRun; a touch end on a
/// tap step calls nextStep. Every node of the overlay belongs to the game scene (layer 3); the
/// board keeps a plain pointer.
class GuideFog : public qe::Node {
public:
    static constexpr int STEP_COUNT = 16;
    static constexpr int LAST_STEP = STEP_COUNT - 1;
    /// The step that tells the player fever is on: it waits until fever runs.
    static constexpr int FEVER_STEP = 9;
    /// Seconds during which a tap step that was just shown cannot be passed.
    static constexpr float INTRO_DELAY = 0.68f;
    static constexpr float FONT_SIZE = 36.0f;
    static constexpr const char* FONT = "fonts/Marker_Felt.ttf";

    /// Hands the overlay to the autorelease pool: the board adds it to the scene within the frame.
    GuideFog();
    ~GuideFog() override;

    /// Builds the overlay around the board centre, hidden and waiting for the board.
    void create(float cx, float cy, FeverMgr* fever);

    /// True while a chain step is showing.
    bool onGuideTouch();
    /// The path of the chain step showing (the first step's path otherwise).
    const std::vector<int>& getTargetTouch() const;
    /// The path was released whole: hide and wait for the board to come to rest.
    void waitGameRun();
    /// Shows the next step, or after the last one marks the tutorial done and starts a normal
    /// game. Ignored during a tap step's first 0.68 s and once the tutorial has finished.
    void nextStep();
    /// The player skips the rest: the tutorial is marked done and a normal game starts, as after
    /// the last step. Ignored once the tutorial has finished.
    void skip();
    /// End of a tap step's intro delay.
    void resumeIntro(qe::Node* node);
    /// A hidden hole of the pool made visible, or a new one.
    qe::Sprite* getHole();
    /// One row of the super-item panel: the type's super picture in its light rays, with a text.
    qe::Node* createFakeSuperItem(int type, const std::string& text);
    /// While a chain step shows and the board is at rest: if the path's cells do not all hold
    /// the first cell's kind, they are given that kind, so the step can always be done.
    void keepPathOpen();

    /// The lenient list parse: split at commas, the digits of each field.
    static std::vector<int> stois(const std::string& text);
    static int stoi(const std::string& text);

    /// The script's tables.
    static bool isChainStep(int step);
    static const char* getGuideText(int step);
    static qe::Vec2 getTextOffset(int step);

    // --- read access for the board, tests and tools --------------------------------------------
    int getStepId() const { return stepId; }
    bool isWaiting() const { return waiting; }
    bool isIntroDelay() const { return introDelay; }
    /// The last step was passed (the normal game has been asked for).
    bool isFinished() const { return finished; }
    const std::vector<std::vector<int>>& getStepLists() const { return stepLists; }
    const std::vector<qe::Sprite*>& getHoles() const { return holes; }
    qe::Sprite* getFog() const { return fog; }
    qe::ClippingNode* getClip() const { return clip; }
    qe::Node* getStencil() const { return stencil; }
    FireBall* getGuideBall() const { return guideBall; }
    qe::Sprite* getHand() const { return hand; }
    qe::Sprite* getArrow() const { return arrow; }
    qe::Label* getLabel() const { return label; }
    qe::Sprite* getTimeHole() const { return timeHole; }
    qe::Sprite* getSuperHole() const { return superHole; }
    qe::Node* getSuperPanel() const { return superPanel; }
    /// The dark panel behind the super items' rows.
    qe::Sprite* getPanelBacking() const { return panelBacking; }
    /// The "let's go" picture of the last step, once shown.
    qe::Sprite* getLetGo() const { return letGo; }

private:
    void finish();
    /// Fever has to run when its step shows: until it does, the hand-over waits.
    bool readyFor(int step);
    void placeText();
    /// Moves the text the least it takes to lie clear of what the step uncovers (holes, the
    /// super items' panel, the arrow) and inside the screen's safe area, below the top bar.
    void keepTextClear();
    /// The same at the text's present size; false (the text left where it was) when no place
    /// within reach is free.
    bool moveTextClear();
    /// What the step shows through the fog, in the overlay's coordinates.
    std::vector<qe::Rect> uncoveredAreas() const;
    /// A text that keeps room for the arrow with trailing blanks shows its words only.
    void dropTrailingBlanks();
    /// Scales a label down so that it fits between left and right, and keeps it there.
    static void fitLabel(qe::Label* text, float left, float right);
    /// Steps whose arrow stands on the text's line, right of it, pointing at the mana gauge.
    static bool arrowBesideText(int step);
    qe::Vec2 manaArrowPlace() const;
    void hideHighlights();
    void showChainStep();
    /// Gives the showing path's cells the kind of its first cell where they differ.
    void openPath();
    void showTapStep();
    void showLetGo();
    /// Bobs the arrow between two points, 0.5 s each way.
    void bobArrow(float rotation, const qe::Vec2& from, const qe::Vec2& to);
    /// Where a node of the game scene is, in the overlay's coordinates.
    qe::Vec2 placeOf(const qe::Node* node) const;
    // The text's room across the screen, set with its place.
    float textLeft = 0.0f;
    float textRight = 0.0f;
    void showSuperHoleAtGauge();
    void traceStep() const;

    float centerX = 0.0f;
    float centerY = 0.0f;
    qe::Vec2 textHome;
    FeverMgr* feverMgr = nullptr;
    qe::Node* superPanel = nullptr;
    qe::Sprite* panelBacking = nullptr;
    std::vector<qe::Sprite*> holes;
    qe::Sprite* fog = nullptr;
    qe::ClippingNode* clip = nullptr;
    qe::Node* stencil = nullptr;
    FireBall* guideBall = nullptr;
    qe::Sprite* hand = nullptr;
    qe::Sprite* arrow = nullptr;
    qe::Label* label = nullptr;
    qe::Sprite* timeHole = nullptr;
    qe::Sprite* superHole = nullptr;
    qe::Sprite* letGo = nullptr;
    int stepId = -1;
    std::vector<std::vector<int>> stepLists;
    bool waiting = false;
    bool introDelay = false;
    bool finished = false;
};
