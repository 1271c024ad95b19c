#include "mygame/gameScreen/GameMapController.h"

#include "mygame/fever/FeverMgr.h"
#include "mygame/gameScreen/BaseItem.h"
#include "mygame/gameScreen/MapResource.h"
#include "mygame/shell/AudioManager.h"

namespace {
GameMapController* s_instance = nullptr;
}

// Placeholder bodies until the board lands.
GameMapController::GameMapController() { s_instance = this; audio = AudioManager::getInstance(); init(); }
GameMapController::~GameMapController() { if (s_instance == this) s_instance = nullptr; for (BaseItem* i : items) delete i; }
GameMapController* GameMapController::getInstance() { return s_instance; }
void GameMapController::init() { mapResource = std::make_unique<MapResource>(); mapResource->loadResouce(); preloadSound(); }
void GameMapController::preloadSound()
{
    AudioManager* audio = AudioManager::getInstance();
    audio->preloadSound("item_evol_to_super.mp3");
    audio->preloadSound("boom.mp3");
    audio->preloadSound("enter_to_super.wav");
    audio->preloadSound("super_fire.wav");
    audio->preloadSound("super_thunder.wav");
    audio->preloadSound("super_wind.mp3");
}
void GameMapController::create(qe::Layer* parent, float cx, float cy, qe::Layer* effect)
{
    parentLayer = parent; effectLayer = effect; centerX = cx; centerY = cy;
    mapResource->create();
    feverMgr = std::make_unique<FeverMgr>();
    feverMgr->init(mapResource.get(), cx, cy);
    feverMgr->create();
}
void GameMapController::update(float dt) { if (!paused) updateSmooth(dt); }
void GameMapController::updateSmooth(float dt) { feverMgr->update(dt, true, tutorial); touchState = TOUCH_READY; }
void GameMapController::changePauseState(bool pause) { paused = pause; }
qe::Vec2 GameMapController::getTruePosition(int col, int row) const { return qe::Vec2(centerX + (col - 3) * 69.0f, centerY + (row - 3) * 69.0f); }
qe::Vec2 GameMapController::getTruePosition(int id) const { return getTruePosition(id % 7, id / 7); }
bool GameMapController::isFever() const { return feverMgr && feverMgr->isFever(); }
SpriteFrameList* GameMapController::getBaseItemlSpriteFrame(int type, int state, bool super) { return mapResource->getBaseItemlSpriteFrame(type, state, super); }
SpriteFrameList* GameMapController::getLightSpriteFrame() { return mapResource->getLightSpriteFrame(); }
LightEffect* GameMapController::getLightEffectAtBg() { return mapResource->getLightEffectAtBg(); }
KTParticalEffect* GameMapController::getParticleEffectAtBg() { return mapResource->getParticleEffectAtBg(); }
bool GameMapController::acceptsChain() const { return false; }
bool GameMapController::checkInvariants(const char**) const { return true; }
void GameMapController::buildItems(const std::vector<int>&) {}
void GameMapController::openingDrop() {}
void GameMapController::traceBoard() const {}
void GameMapController::traceChain() const {}
