#pragma once

#include "mygame/gameScreen/ItemState.h"
#include "mygame/gameScreen/ItemType.h"
#include "qe/Vec2.h"

class KTAniSprite;
class KTParticalEffect;
class LightEffect;

/// One item of the 7 x 7 board: its kind, its state, its cell, its fall, and the shrink-and-spin
/// animations with which it explodes or turns into a super item.
///
/// Items never leave the board: an item that finished exploding is recycled as the new item
/// dropped in at the top of its column, so the board always holds the same 49 objects. The item
/// draws through one frame-animated sprite that the board keeps in its item container; effects
/// (particle bursts, super light) are borrowed from the board's pools and never freed here.
class BaseItem {
public:
    /// Units per second at which the explode/evolve scale changes.
    static constexpr float ANIMATION_SPEED = 2.1f;
    static constexpr float NORMAL_SCALE = 0.86f;
    static constexpr float SELECTED_SCALE = 0.946f;
    /// Degrees per second while shrinking, and while a new super item grows back.
    static constexpr float SPIN_SHRINK = 1800.0f;
    static constexpr float SPIN_GROW = 1080.0f;
    static constexpr float LANDING_TIME = 2.5f;

    BaseItem() = default;
    BaseItem(const BaseItem&) = delete;
    BaseItem& operator=(const BaseItem&) = delete;

    /// Makes the sprite (the caller adds it to a container) at the centre of the cell, at rest,
    /// and resets the motion values shared by all items (the opening drop bounces).
    void create(int type, int col, int row);
    /// One step of the current state, then a super item's light follows the sprite.
    void update(float dt);
    void setState(ItemState s);
    /// An item leaving the chain uneaten goes back to the state it had when it was selected (an
    /// evolution or a landing timer goes on where it stopped). Does nothing unless selected.
    void leaveChain();
    /// Sets the type and shows its picture for the current state and super flag.
    void setType(int type);
    void setPosition(const qe::Vec2& p);
    /// New cell; the rest position follows, the sprite does not move.
    void setTruePosition(int col, int row);
    void setVelocity(float vx, float vy);
    /// Marks the item to burst its 3 x 3 block while it shrinks.
    void wave();
    /// Forgets a wave mark (a refilled item starts clean).
    void clearWave();

    KTAniSprite* getSprite() const { return sprite; }
    int col() const { return m_col; }
    int row() const { return m_row; }
    ItemType type() const { return m_type; }
    ItemState state() const { return m_state; }
    bool isSuper() const { return m_super; }
    bool hasWave() const { return m_wave; }
    float getScaleProgress() const { return scaleProgress; }
    float getLandingTime() const { return landingTime; }
    const qe::Vec2& getPosition() const { return position; }
    const qe::Vec2& getTruePosition() const { return truePosition; }
    const qe::Vec2& getVelocity() const { return velocity; }
    LightEffect* getLightEffect() const { return lightEffect; }

    /// The motion values shared by every item.
    static float getHalfGravity();
    static float getBounceFactor();

private:
    void fallingStep(float dt);
    void landingStep(float dt);
    void evolutionLandingStep(float dt);
    void evolutionStep(float dt);
    void evolutionEffect(float dt);
    void boomStep(float dt);
    void becomeSuper();
    /// Shows the frame list for (type, state, super), keeping scale and rotation.
    void showPicture();

    KTParticalEffect* particleEffect = nullptr;
    LightEffect* lightEffect = nullptr;
    ItemState m_state = STATE_NORMAL;
    /// The state the item had when the finger selected it.
    ItemState selectedFrom = STATE_NORMAL;
    ItemType m_type = TYPE_MAGIC;
    bool m_super = false;
    bool m_wave = false;
    int m_row = 0;
    int m_col = 0;
    qe::Vec2 truePosition;
    qe::Vec2 position;
    qe::Vec2 velocity;
    float landingTime = 0.0f;
    float scaleProgress = 1.0f;
    KTAniSprite* sprite = nullptr;
};
