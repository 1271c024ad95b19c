#pragma once

#include <memory>
#include <vector>

#include "framework/SpriteFrameList.h"

namespace qe {
class Layer;
class Sprite;
}  // namespace qe

class FireBall;
class KTAniSprite;
class KTParticalEffect;
class LightEffect;

/// The board's resources for one game: the frame lists cut from the board's sheets (items,
/// bubbles, thunder, digits, gauges, texts, emblems, score pictures) and the pools of reusable
/// effect objects.
///
/// Pool rule: a get operation takes the first object of its pool that is not visible, or makes
/// a new one, adds it to the game scene and appends it (pools only grow, an object keeps its
/// place). An object is free again as soon as it is hidden, so users hide what they are done
/// with and never hide what someone else still animates. Pool objects belong to the scene's
/// layers and go with the scene; the frames stay in the engine's frame cache across games.
class MapResource {
public:
    MapResource();
    ~MapResource();
    MapResource(const MapResource&) = delete;
    MapResource& operator=(const MapResource&) = delete;

    /// Cuts the particles, the item sheet and the thunder sheet and fills every frame list.
    void loadResouce();
    /// Cuts "particles.png" into its named particle frames.
    static void loadStarEffect();
    /// A new one-frame list (owned by the caller) with the cached frame of names[index].
    static SpriteFrameList* itemSf(const std::vector<const char*>& names, int index);
    /// Makes the seven empty pools (when the board is built).
    void create();

    /// The one-frame list of a type's plain or super picture; the state is not used.
    SpriteFrameList* getBaseItemlSpriteFrame(int type, int state, bool super);
    SpriteFrameList* getLightSpriteFrame() { return lightSpriteFrame.get(); }
    SpriteFrameList* getScoreNumberFrame() { return scoreNumberFrames.get(); }
    std::vector<KTAniSprite*>* getListPubble() { return &listPubble; }

    /// A score picture for one eaten item (layer 3, additive).
    qe::Sprite* getScoreEat(int type, bool fever);
    /// A chain bubble on the given layer, animating at 0.1 s per frame.
    KTAniSprite* getPubble(qe::Layer* layer);
    /// A thunder bolt, visible, not animating (layer 3).
    KTAniSprite* getThunder();
    /// A particle burst, visible, updating, in its first state (layer 3).
    KTParticalEffect* getParticleEffectAtBg();
    /// Light rays, visible and updating (layer 0).
    LightEffect* getLightEffectAtBg();
    /// A fire ball, visible (layer 3).
    FireBall* getFireBall();
    /// A praise text showing picture index 0-3 (layer 4).
    qe::Sprite* getTextEffect(int index);
    /// Hides every visible praise text and stops its actions.
    void stopAllTextEffect();
    /// True while a fire ball or a thunder bolt is visible.
    bool onUsingEffect() const;
    /// True while a particle burst is visible.
    bool onUsingStar() const;

    /// The score picture index of a type (fever adds 6).
    static int scoreEatIndex(int type, bool fever);

    // Frame lists read by the fever manager and the tutorial.
    SpriteFrameList* getThunderFrames() { return thunderFrames.get(); }
    SpriteFrameList* getFeverTimeFrames() { return feverTimeFrames.get(); }
    SpriteFrameList* getGameTimeFrames() { return gameTimeFrames.get(); }
    SpriteFrameList* getTextEffectFrames() { return textEffectFrames.get(); }
    SpriteFrameList* getScoreLabelFrames() { return scoreLabelFrames.get(); }
    SpriteFrameList* getLevelFragFrames() { return levelFragFrames.get(); }
    SpriteFrameList* getScoreEatFrames() { return scoreEatFrames.get(); }
    SpriteFrameList* getSuperTextFrames() { return superTextFrames.get(); }
    SpriteFrameList* getPubbleFrames() { return pubbleFrames.get(); }

    // Pools, read by tests and the game's invariant checks.
    const std::vector<KTParticalEffect*>& getListParticleEffect() const { return listParticleEffect; }
    const std::vector<FireBall*>& getListFireBall() const { return listFireBall; }
    const std::vector<LightEffect*>& getListLightEffect() const { return listLightEffect; }
    const std::vector<KTAniSprite*>& getListThunder() const { return listThunder; }
    const std::vector<qe::Sprite*>& getListTextEffect() const { return listTextEffect; }
    const std::vector<qe::Sprite*>& getListScoreEat() const { return listScoreEat; }

private:
    /// Lets go of every pooled object (they stay with their scene's layers).
    void releasePools();

    std::vector<std::unique_ptr<SpriteFrameList>> normalItemFrames;
    std::vector<std::unique_ptr<SpriteFrameList>> superItemFrames;
    std::unique_ptr<SpriteFrameList> lightSpriteFrame;
    std::unique_ptr<SpriteFrameList> pubbleFrames;
    std::unique_ptr<SpriteFrameList> thunderFrames;
    std::unique_ptr<SpriteFrameList> scoreNumberFrames;
    std::unique_ptr<SpriteFrameList> feverTimeFrames;
    std::unique_ptr<SpriteFrameList> gameTimeFrames;
    std::unique_ptr<SpriteFrameList> textEffectFrames;
    std::unique_ptr<SpriteFrameList> scoreLabelFrames;
    std::unique_ptr<SpriteFrameList> levelFragFrames;
    std::unique_ptr<SpriteFrameList> scoreEatFrames;
    std::unique_ptr<SpriteFrameList> superTextFrames;

    std::vector<KTParticalEffect*> listParticleEffect;
    std::vector<FireBall*> listFireBall;
    std::vector<LightEffect*> listLightEffect;
    std::vector<KTAniSprite*> listPubble;
    std::vector<KTAniSprite*> listThunder;
    std::vector<qe::Sprite*> listTextEffect;
    std::vector<qe::Sprite*> listScoreEat;
};
