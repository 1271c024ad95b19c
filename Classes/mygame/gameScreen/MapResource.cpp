#include "mygame/gameScreen/MapResource.h"

#include "framework/KTAniSprite.h"
#include "mygame/effects/FireBall.h"
#include "mygame/effects/KTParticalEffect.h"
#include "mygame/effects/LightEffect.h"
#include "qe/Sprite.h"

// Placeholder bodies until the board's resources land.
MapResource::MapResource() = default;
MapResource::~MapResource() = default;
void MapResource::loadResouce() {}
void MapResource::loadStarEffect() {}
SpriteFrameList* MapResource::itemSf(const std::vector<const char*>&, int) { return new SpriteFrameList(); }
void MapResource::create() {}
SpriteFrameList* MapResource::getBaseItemlSpriteFrame(int, int, bool) { return nullptr; }
qe::Sprite* MapResource::getScoreEat(int, bool) { return nullptr; }
KTAniSprite* MapResource::getPubble(qe::Layer*) { return nullptr; }
KTAniSprite* MapResource::getThunder() { return nullptr; }
KTParticalEffect* MapResource::getParticleEffectAtBg() { return nullptr; }
LightEffect* MapResource::getLightEffectAtBg() { return nullptr; }
FireBall* MapResource::getFireBall() { return nullptr; }
qe::Sprite* MapResource::getTextEffect(int) { return nullptr; }
void MapResource::stopAllTextEffect() {}
bool MapResource::onUsingEffect() const { return false; }
bool MapResource::onUsingStar() const { return false; }
int MapResource::scoreEatIndex(int, bool) { return 0; }
