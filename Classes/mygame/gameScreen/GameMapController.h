#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "framework/AniSpriteCallback.h"
#include "framework/SpriteFrameList.h"
#include "mygame/effects/FireBallCallback.h"
#include "mygame/shell/ScreenLayout.h"
#include "qe/Vec2.h"

namespace qe {
class Event;
class Layer;
class Node;
class Sprite;
class Touch;
}  // namespace qe

class AudioManager;
class BaseItem;
class FeverMgr;
class GuideFog;
class KTAniSprite;
class KTParticalEffect;
class LightEffect;
class MapResource;

/// The board: builds the 7 x 7 items of a game and drops them in, advances them in short steps,
/// turns the finger's path into a chain of same-kind items with bubbles and a line, eats
/// released chains, refills eaten cells from the top, makes and sets off super items, and
/// explodes the whole board when no move is left.
///
/// One per game scene. It owns the game's resources, the fever manager (clock, score, mana) and,
/// in the tutorial, reaches the tutorial overlay. Its definitions are spread over files by
/// concern: building and the frame loop (GameMapController.cpp), the chain
/// (GameMapControllerTouch.cpp), eating and refilling (GameMapControllerEat.cpp) and the super
/// items' effects (GameMapControllerSupers.cpp).
class GameMapController : public FireBallCallback, public AniSpriteCallback {
public:
    static constexpr int COLUMNS = 7;
    static constexpr int ROWS = 7;
    static constexpr int CELLS = COLUMNS * ROWS;
    /// touchState values: before the first step; ready for a chain; a chain was just eaten.
    static constexpr int TOUCH_NOT_READY = 0;
    static constexpr int TOUCH_READY = 1;
    static constexpr int TOUCH_EATEN = 3;

    /// Loads the board's resources and sounds and records itself as the instance.
    GameMapController();
    ~GameMapController() override;
    GameMapController(const GameMapController&) = delete;
    GameMapController& operator=(const GameMapController&) = delete;

    /// The most recently constructed board that still exists, or null.
    static GameMapController* getInstance();

    void init();
    /// Preloads the board's six sound effects (needs no board).
    static void preloadSound();
    /// Builds the board on the parent layer around (cx, cy); bubbles go to the effect layer.
    /// Both layers hold the game's 540 x 960 frame (GameScene::getBoardLayer): the running
    /// scene's layout says where that is drawn; its texts and the tutorial's fog go there.
    void create(qe::Layer* parent, float cx, float cy, qe::Layer* effect);
    /// The frame step, cut into steps of at most 0.02 s; nothing while paused.
    void update(float dt);
    /// One step of all items, then the fever manager.
    void updateSmooth(float dt);
    void changePauseState(bool pause);

    // --- the chain (GameMapControllerTouch.cpp) ------------------------------------------------
    void onTouchBegan(qe::Touch* touch, qe::Event* event);
    void onTouchMoved(qe::Touch* touch, qe::Event* event);
    void onTouchEnded(qe::Touch* touch, qe::Event* event);
    void onTouchesCancelled(qe::Touch* touch, qe::Event* event);
    void touchProcess(float x, float y);
    void clearListTouch();
    int checkIdOnlist(int id) const;
    bool checkTargetOK(int id) const;
    static bool checkItemOk(const BaseItem* item);
    /// Drops the held chain without eating it: its items go back to what they were.
    void dropChain();

    // --- geometry and shared values ------------------------------------------------------------
    qe::Vec2 getTruePosition(int col, int row) const;
    qe::Vec2 getTruePosition(int id) const;
    float gWorld() const { return static_cast<float>(gravity); }
    float yLand() const { return landY; }
    /// The bottom edge of the 540 x 960 screen the game is played on, in the world.
    float yBottom() const { return layout.gameShift(); }
    /// Where the centre of a cell is seen, in the screen's coordinates (the board lies in the
    /// game's 540 x 960 frame, drawn where the layout puts it).
    qe::Vec2 getShownPosition(int id) const { return layout.toScreen(getTruePosition(id)); }
    /// Where the board's frame is drawn on the screen it was built for.
    const ScreenLayout& getLayout() const { return layout; }
    bool isFever() const;

    SpriteFrameList* getBaseItemlSpriteFrame(int type, int state, bool super);
    SpriteFrameList* getLightSpriteFrame();
    LightEffect* getLightEffectAtBg();
    KTParticalEffect* getParticleEffectAtBg();

    // --- eating and refill (GameMapControllerEat.cpp) ------------------------------------------
    void eatAll();
    void eat();
    bool checkEatSuper();
    bool itemUnlock(int type) const;
    void gen(int col, int row);
    void eatWave(int col, int row);
    void showScoreEate(BaseItem* item);
    bool eatSuperItem();
    /// Explodes one resting item hit by an effect: sets off a super item's own effect first,
    /// then scores it once with its score picture. Items not at rest are left alone.
    void explodeOne(BaseItem* item);

    /// The tick a chain of this length plays as its last item joins (a step higher each item,
    /// up to a top pitch).
    static const std::string& chainTickSound(std::size_t length);
    static constexpr const char* SOUND_CHAIN_TOO_SHORT = "chain_no.ogg";
    static constexpr const char* SOUND_NO_MOVES = "no_moves.ogg";
    void soundEvolSuper();
    void soundEat();
    /// The soft "no" of a released chain too short to eat.
    void soundTooShort();
    void soundEnterSuper();
    void soundSuperFire();
    void soundSuperThunder();
    void soundSuperWind();

    // --- super item effects (GameMapControllerSupers.cpp) --------------------------------------
    void eatSuperParabol(BaseItem* item, bool fire);
    void eatSuperWater(BaseItem* item);
    void eatSuperElect(BaseItem* item);
    void eatSuperWind(BaseItem* item, int id);
    void eatSuperStar(BaseItem* item, int id);
    void eatSpreadSuperItem(BaseItem* item);
    void finishFireBall(qe::Node* ball);
    void onReachTarget(float x, float y) override;
    void onAniLoopFinished(KTAniSprite* sprite) override;
    void onAniFinished(KTAniSprite* sprite) override;

    // --- read access for the game scene, the tutorial, tests and the autoplay bot --------------
    const std::vector<BaseItem*>& getItems() const { return items; }
    BaseItem* getItem(int id) const { return items[static_cast<std::size_t>(id)]; }
    const std::vector<int>& getListTouch() const { return listTouch; }
    /// The chain's cell centres, in step with the chain.
    static const std::vector<qe::Vec2>& getListTouchPoint();
    /// The touch that holds the chain, or -1.
    int getChainTouchId() const { return chainTouchId; }
    FeverMgr* getFeverMgr() const { return feverMgr.get(); }
    MapResource* getMapResource() const { return mapResource.get(); }
    bool isPaused() const { return paused; }
    bool isSettled() const { return settled; }
    int getTouchState() const { return touchState; }
    int getNoMoveCounter() const { return noMoveCounter; }
    float getCenterX() const { return centerX; }
    float getCenterY() const { return centerY; }
    qe::Node* getLineNode() const { return lineNode; }
    /// "No moves!", shown from the moment a board without a move is found until it has exploded.
    qe::Sprite* getNoMovesBanner() const { return noMovesBanner; }
    /// True when the board can take a new chain now (ready, clock running, not paused).
    bool acceptsChain() const;
    /// Checks the board's invariants (49 items, one per cell and matching its place, selection
    /// only in the chain, pooled objects in use or free); false with a reason otherwise.
    bool checkInvariants(const char** reason) const;
    /// The tutorial changed the kind of resting items: the board is traced again and looks
    /// for a move again in its next update.
    void onItemsRetyped();

    /// Set by the game scene before create.
    bool tutorial = false;
    GuideFog* guideFog = nullptr;

private:
    void buildItems(const std::vector<int>& types);
    void openingDrop();
    void redrawLine(int type);
    /// The chain's tick for its length, panned a little towards the cell's column.
    void soundChainTick(int id);
    /// Adds a cell to the chain: selected, a bubble and a line point.
    void pushCell(int id);
    void traceBoard() const;
    /// True when no chain of three is possible on the board as it is.
    bool noMoveLeft() const;
    void traceChain() const;
    /// True when no step of the tutorial lets this cell in at this place of the chain.
    bool tutorialRefuses(int id, bool first) const;
    /// The board came to rest (every settled update): the tutorial's hand-over point.
    void onBoardAtRest();
    void showNoMoves();
    /// The board found a move after all: the banner goes at once.
    void hideNoMoves();
    /// An item destroyed by an effect: a super item's own effect first, then it explodes and
    /// is scored once with its score picture.
    void blowUp(BaseItem* item);
    /// A touch end reached the board: a tap step of the tutorial moves on.
    void tutorialTouchEnded();
    /// In the tutorial a release that does not cover the guided path is dropped.
    bool tutorialRefusesRelease();
    bool poolsInScene() const;
    bool sawBegin(int touchId) const;
    void forgetTouch(int touchId);
    static std::vector<qe::Vec2>& getListTouchPointStore();

    std::unique_ptr<MapResource> mapResource;
    std::unique_ptr<FeverMgr> feverMgr;
    AudioManager* audio = nullptr;
    bool paused = false;
    bool settled = false;
    bool moveChecked = true;
    int noMoveCounter = 0;
    int touchState = TOUCH_NOT_READY;
    int gravity = -720;
    float landY = 0.0f;
    /// Of the scene the board was built in: where the game's frame is drawn.
    ScreenLayout layout;
    qe::Layer* parentLayer = nullptr;
    qe::Layer* effectLayer = nullptr;
    std::vector<BaseItem*> items;
    std::vector<int> listTouch;
    qe::Node* lineNode = nullptr;
    qe::Sprite* noMovesBanner = nullptr;
    float centerX = 0.0f;
    float centerY = 0.0f;
    float lastTouchX = 0.0f;
    float lastTouchY = 0.0f;
    int soundCounter = 0;
    int chainTouchId = -1;
    /// Touches whose touch-down reached the board; moves and ends of any other touch (one that
    /// began on a dialog, or never began) are ignored.
    std::vector<int> seenTouches;
    /// Whether the last step was settled, for the board trace (once per rest).
    bool wasSettled = false;
    /// Items changed kind by the tutorial since the last update.
    bool retyped = false;

    // Super effects' state
    /// The path list of the fire ball at this place of the ball pool: a flying ball writes
    /// into its list, so each ball has its own; a reused ball reuses its list.
    std::vector<qe::Vec2>* ballPath(std::size_t poolIndex);
    /// Throws a wind or star ball from the item at the angle; its path is the items' current
    /// positions from the cell after (col, row) in steps of (dCol, dRow) to the board's edge.
    void launchPathBall(const BaseItem* item, bool star, float angle, int col, int row, int dCol, int dRow);
    /// The thunder's strike on one item of its column; resting and falling items explode.
    void strikeOne(BaseItem* item);
    /// Lists kept at the places of the fire-ball pool (stable addresses: the balls hold them).
    std::vector<std::unique_ptr<std::vector<qe::Vec2>>> ballPaths;
};
