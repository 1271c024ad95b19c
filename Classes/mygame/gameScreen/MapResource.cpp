/*
 * Cuts the board's picture sheets into frame lists and lends out reusable effect objects from
 * seven pools. loadResouce has to run first, because the get methods build their sprites from the
 * lists it fills. A request reuses the first hidden object of its pool, or makes one, retains it
 * and puts it on a layer. Visibility is the only sign that an object is in use, so the caller's
 * hiding it is what returns it to the pool. The busy queries and stopAllTextEffect rely on that
 * same flag.
 */
#include "mygame/gameScreen/MapResource.h"

#include <cstdio>
#include <string>

#include "framework/KTAniSprite.h"
#include "framework/SpriteUtils.h"
#include "mygame/effects/FireBall.h"
#include "mygame/effects/KTParticalEffect.h"
#include "mygame/effects/LightEffect.h"
#include "mygame/shell/GameScene.h"
#include "qe/BlendFunc.h"
#include "qe/Layer.h"
#include "qe/Sprite.h"
#include "qe/SpriteFrameCache.h"

namespace {

constexpr int ITEM_CELLS = 64;
constexpr int ITEM_COLUMNS = 8;
constexpr int NORMAL_ITEMS = 8;
constexpr int SUPER_ITEMS = 7;
// Cells are numbered row by row, so the bottom row starts at 7 * 8 = 56 and the bubbles take its
// columns 1 to 6; column 7 holds the rays.
constexpr int FIRST_BUBBLE_CELL = 57;
constexpr int LAST_BUBBLE_CELL = 62;
constexpr int RAY_CELL = 63;
constexpr float BUBBLE_FRAME_TIME = 0.1f;
constexpr float BUBBLE_SCALE = 0.75f;

// Effects above the board, the praise texts, and the background the rays turn on.
constexpr int EFFECT_LAYER = 3;
constexpr int TEXT_LAYER = 4;
constexpr int BACKGROUND_LAYER = 0;
// Each kind of effect is drawn as one group above the clock and score display, whatever order
// the pools grew in, so a frame full of bursts and score pictures draws them in a few batches
// instead of one per switch of picture sheet.
constexpr int Z_BURSTS = 1;
constexpr int Z_BALLS = 2;
constexpr int Z_BOLTS = 3;
constexpr int Z_SCORES = 4;

// Sheet row of the plain (column 0) and super (column 1) picture of each item type; type 7's
// super picture is its plain one.
constexpr int PLAIN_ROW[NORMAL_ITEMS] = {5, 1, 2, 3, 4, 0, 6, 7};
// There is no entry for type 7, so getBaseItemlSpriteFrame must deal with that type before it
// indexes this table.
constexpr int SUPER_ROW[SUPER_ITEMS] = {5, 1, 2, 3, 4, 0, 6};

// Score picture of an eaten item by type; the fever pictures are the second row, 6 further on.
constexpr int SCORE_PICTURE[7] = {1, 5, 3, 0, 2, 0, 4};
// Equals the column count of the 6 x 2 score cut in loadResouce; the two have to change together.
constexpr int FEVER_PICTURES = 6;

qe::Layer* sceneLayer(int index) {
    GameScene* scene = GameScene::getInstance();
    return scene != nullptr ? scene->getBoardLayer(index) : nullptr;
}

// The pool keeps its own reference, so a pointer in a pool stays valid even when the scene
// lets go of the object first.
template <class T>
T* adopt(std::vector<T*>& pool, T* object, int layerIndex, int zOrder = 0) {
    object->retain();
    pool.push_back(object);
    // Without a scene or layer the object is still pooled but has no parent. Reuse only shows it
    // again and never attaches it, so it would stay undrawn.
    if (qe::Layer* layer = sceneLayer(layerIndex)) {
        layer->addChild(object, zOrder);
    }
    return object;
}

// The object comes back still hidden. The caller has to show it before the next request, or the
// same object would be handed out twice.
template <class T>
T* firstHidden(const std::vector<T*>& pool) {
    for (T* object : pool) {
        if (!object->isVisible()) {
            return object;
        }
    }
    return nullptr;
}

template <class T>
bool anyVisible(const std::vector<T*>& pool) {
    for (const T* object : pool) {
        if (object->isVisible()) {
            return true;
        }
    }
    return false;
}

// Drops only the pool's own reference, so an object that a layer still holds lives on. Clearing
// the vector keeps later searches from touching released pointers.
template <class T>
void releaseAll(std::vector<T*>& pool) {
    for (T* object : pool) {
        object->release();
    }
    pool.clear();
}

// Gives null for a missing list or an index outside it; the negative test comes before the cast,
// which would turn -1 into a huge index.
qe::SpriteFrame* frameAt(const SpriteFrameList* list, int index) {
    if (list == nullptr || index < 0 || static_cast<std::size_t>(index) >= list->size()) {
        return nullptr;
    }
    return (*list)[static_cast<std::size_t>(index)];
}

std::unique_ptr<SpriteFrameList> cut(int x, int y, int w, int h, int columns, int rows, int count,
                                     const char* format) {
    return std::unique_ptr<SpriteFrameList>(
        SpriteUtils::loadResourceData("itemNew.png", x, y, w, h, columns, rows, count, format));
}

}  // namespace

MapResource::MapResource() = default;

// The frame lists free themselves through unique_ptr, but the pools hold raw retained pointers and
// need an explicit release.
MapResource::~MapResource() { releasePools(); }

void MapResource::releasePools() {
    releaseAll(listParticleEffect);
    releaseAll(listFireBall);
    releaseAll(listLightEffect);
    releaseAll(listPubble);
    releaseAll(listThunder);
    releaseAll(listTextEffect);
    releaseAll(listScoreEat);
}

// The names beginning with particle_ are the ones MapUtils::getNameSpriteByItemType returns, so a
// rename has to be made in both places.
void MapResource::loadStarEffect() {
    std::vector<std::string> names = {"star4",          "star5",          "starPoint",     "star8",
                                      "star4big",       "star8big",       "star6",         "star_none",
                                      "particle_fire",  "particle_water", "particle_wind", "particle_star",
                                      "particle_magic", "particle_grass", "particle_elect"};
    SpriteUtils::loadImageToCache("particles.png", 0, 0, 128, 128, 4, 4, &names);
}

// An index outside names throws std::out_of_range through at().
SpriteFrameList* MapResource::itemSf(const std::vector<const char*>& names, int index) {
    auto* list = new SpriteFrameList();
    list->push_back(qe::SpriteFrameCache::getInstance().getSpriteFrameByName(names.at(static_cast<std::size_t>(index))));
    return list;
}

void MapResource::loadResouce() {
    loadStarEffect();

    // The whole 8 x 8 grid is named; only columns 0 and 1 and the bottom row hold items.
    std::unique_ptr<SpriteFrameList> grid(
        SpriteUtils::loadResourceData("itemNew.png", 0, 0, 1024, 1024, 8, 8, ITEM_CELLS, "item%d"));
    // These names repeat the "item%d" pattern of the cut above, which has to come first: itemSf
    // looks the frames up in the cache by name.
    std::vector<std::string> names;
    names.reserve(ITEM_CELLS);
    char buffer[16];
    for (int k = 0; k < ITEM_CELLS; ++k) {
        std::snprintf(buffer, sizeof buffer, "item%d", k);
        names.emplace_back(buffer);
    }
    // Holds pointers into the strings of names, so names must be complete before this loop and
    // stay unchanged until the last itemSf call.
    std::vector<const char*> cells;
    cells.reserve(names.size());
    for (const std::string& name : names) {
        cells.push_back(name.c_str());
    }

    // Cleared first so that a second load replaces the lists instead of appending. The position in
    // each list is the sheet row: row 2 gives item16 here and item17 in the super list.
    normalItemFrames.clear();
    for (int r = 0; r < NORMAL_ITEMS; ++r) {
        normalItemFrames.emplace_back(itemSf(cells, ITEM_COLUMNS * r));
    }
    superItemFrames.clear();
    for (int r = 0; r < SUPER_ITEMS; ++r) {
        superItemFrames.emplace_back(itemSf(cells, ITEM_COLUMNS * r + 1));
    }
    lightSpriteFrame.reset(itemSf(cells, RAY_CELL));
    pubbleFrames = std::make_unique<SpriteFrameList>();
    for (int k = FIRST_BUBBLE_CELL; k <= LAST_BUBBLE_CELL; ++k) {
        pubbleFrames->push_back(frameAt(grid.get(), k));
    }

    thunderFrames.reset(SpriteUtils::loadResourceData("thunder.png", 0, 0, 792, 538, 6, 1, 6, "thunder%d"));
    // Cached only: the fever ring and the menu take these by name.
    cut(640, 0, 96, 32, 3, 1, 3, "lightEff%d");
    scoreNumberFrames = cut(736, 0, 240, 28, 10, 1, 10, "number.png%d");
    feverTimeFrames = cut(256, 64, 458, 174, 1, 3, 3, "feverTime%d");
    gameTimeFrames = cut(725, 32, 166, 40, 1, 2, 2, "game_time%d");
    superTextFrames = cut(731, 96, 293, 64, 1, 1, 1, "super_text%d");
    textEffectFrames = cut(256, 256, 512, 512, 1, 4, 4, "text_effect.png%d");
    scoreLabelFrames = cut(896, 32, 128, 64, 1, 2, 2, "score_label.png%d");
    levelFragFrames = cut(768, 256, 256, 512, 2, 4, 8, "level_frag.png%d");
    scoreEatFrames = cut(256, 0, 384, 64, 6, 2, 12, "itemNew.png_scoreEat%d");
}

void MapResource::create() {
    // A board built again starts from empty pools; what the old ones held stays with its scene.
    releasePools();
}

// Returns null until loadResouce has filled both lists. The type is mapped to a sheet row: type 0
// has row 5, so its plain picture is item40 and its super one item41. The list stays owned by this
// object.
SpriteFrameList* MapResource::getBaseItemlSpriteFrame(int type, int, bool super) {
    if (normalItemFrames.size() < NORMAL_ITEMS || superItemFrames.size() < SUPER_ITEMS) {
        return nullptr;
    }
    if (super) {
        if (type == 7) {
            return normalItemFrames[PLAIN_ROW[7]].get();
        }
        // An unknown type falls back to row 0, which is the picture of type 5.
        const int row = type >= 0 && type < SUPER_ITEMS ? SUPER_ROW[type] : 0;
        return superItemFrames[static_cast<std::size_t>(row)].get();
    }
    const int row = type >= 0 && type < NORMAL_ITEMS ? PLAIN_ROW[type] : 0;
    return normalItemFrames[static_cast<std::size_t>(row)].get();
}

// Type 2 has picture 3, or 3 + 6 = 9 in fever. Types 3 and 5 share picture 0, which an unknown
// type gets too.
int MapResource::scoreEatIndex(int type, bool fever) {
    const int picture = type >= 0 && type < 7 ? SCORE_PICTURE[type] : 0;
    return fever ? picture + FEVER_PICTURES : picture;
}

// A reused sprite may still carry the scale, opacity and actions of its last use, so these are
// reset; its position is not, and the caller has to set it. The additive blend is set once at
// creation and kept.
qe::Sprite* MapResource::getScoreEat(int type, bool fever) {
    qe::SpriteFrame* frame = frameAt(scoreEatFrames.get(), scoreEatIndex(type, fever));
    if (qe::Sprite* sprite = firstHidden(listScoreEat)) {
        sprite->setVisible(true);
        sprite->stopAllActions();
        sprite->setScale(1.0f);
        sprite->setOpacity(255);
        if (frame != nullptr) {
            sprite->setSpriteFrame(frame);
        }
        return sprite;
    }
    qe::Sprite* sprite = frame != nullptr ? qe::Sprite::createWithSpriteFrame(frame) : qe::Sprite::create();
    sprite->setBlendFunc(qe::BlendFunc::ADDITIVE);
    return adopt(listScoreEat, sprite, EFFECT_LAYER, Z_SCORES);
}

// The layer counts only when a bubble is made; a reused one stays on the layer it was first added
// to, whatever is passed. The caller's layer is used here instead of a scene layer index, hence no
// call to adopt.
KTAniSprite* MapResource::getPubble(qe::Layer* layer) {
    if (KTAniSprite* bubble = firstHidden(listPubble)) {
        bubble->setVisible(true);
        bubble->animation(BUBBLE_FRAME_TIME);
        return bubble;
    }
    auto* bubble = new KTAniSprite();
    bubble->createAniSprite(pubbleFrames.get());
    bubble->animation(BUBBLE_FRAME_TIME);
    bubble->retain();
    listPubble.push_back(bubble);
    if (layer != nullptr) {
        layer->addChild(bubble);
    }
    bubble->setScale(BUBBLE_SCALE);
    return bubble;
}

// A reused bolt is only made visible, so position and animation are left to the caller.
KTAniSprite* MapResource::getThunder() {
    if (KTAniSprite* bolt = firstHidden(listThunder)) {
        bolt->setVisible(true);
        return bolt;
    }
    auto* bolt = new KTAniSprite();
    bolt->createAniSprite(thunderFrames.get());
    return adopt(listThunder, bolt, EFFECT_LAYER, Z_BOLTS);
}

// Reuse has to restart the update and put the state back to PEFFECT_GENERATE; a new burst gets its
// starting state from its own construction and createPartical.
KTParticalEffect* MapResource::getParticleEffectAtBg() {
    if (KTParticalEffect* effect = firstHidden(listParticleEffect)) {
        effect->scheduleUpdate();
        effect->setVisible(true);
        effect->setState(PEFFECT_GENERATE);
        return effect;
    }
    auto* effect = new KTParticalEffect();
    effect->createPartical();
    return adopt(listParticleEffect, effect, EFFECT_LAYER, Z_BURSTS);
}

LightEffect* MapResource::getLightEffectAtBg() {
    if (LightEffect* light = firstHidden(listLightEffect)) {
        light->scheduleUpdate();
        light->setVisible(true);
        return light;
    }
    auto* light = new LightEffect();
    light->createLight(lightSpriteFrame.get());
    return adopt(listLightEffect, light, BACKGROUND_LAYER);
}

FireBall* MapResource::getFireBall() {
    if (FireBall* ball = firstHidden(listFireBall)) {
        ball->setVisible(true);
        return ball;
    }
    return adopt(listFireBall, new FireBall(), EFFECT_LAYER, Z_BALLS);
}

// With an index outside the list, a reused text keeps its previous picture and a new one is
// created without a frame.
qe::Sprite* MapResource::getTextEffect(int index) {
    qe::SpriteFrame* frame = frameAt(textEffectFrames.get(), index);
    if (qe::Sprite* text = firstHidden(listTextEffect)) {
        text->setVisible(true);
        if (frame != nullptr) {
            text->setSpriteFrame(frame);
        }
        text->stopAllActions();
        text->setOpacity(255);
        text->setScale(1.0f);
        return text;
    }
    qe::Sprite* text = frame != nullptr ? qe::Sprite::createWithSpriteFrame(frame) : qe::Sprite::create();
    return adopt(listTextEffect, text, TEXT_LAYER);
}

// Hiding a text also returns it to the pool, so a pointer kept from getTextEffect may be handed to
// another user after this.
void MapResource::stopAllTextEffect() {
    for (qe::Sprite* text : listTextEffect) {
        if (text->isVisible()) {
            text->setVisible(false);
            text->stopAllActions();
        }
    }
}

// Bursts, rays, texts and score pictures do not count here. A ball or bolt that its user forgets
// to hide keeps this true.
bool MapResource::onUsingEffect() const { return anyVisible(listFireBall) || anyVisible(listThunder); }

bool MapResource::onUsingStar() const { return anyVisible(listParticleEffect); }
