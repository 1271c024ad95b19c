#include "mygame/fever/FeverMgr.h"

// Placeholder bodies until the fever manager lands.
float maxMana = 8.0f;
const float lastHitTime = maxMana + 4.0f;

FeverMgr::FeverMgr() = default;
FeverMgr::~FeverMgr() = default;
void FeverMgr::init(MapResource* r, float cx, float cy) { resource = r; centerX = cx; centerY = cy; }
void FeverMgr::create() {}
void FeverMgr::eat(int n) { score += n * (fever ? 100 : 50); }
void FeverMgr::startTurnEat() {}
void FeverMgr::offTurnEat() {}
void FeverMgr::evaluateTurnEat() {}
void FeverMgr::update(float dt, bool, bool tutorial) { if (!tutorial) { timeOfGame -= dt; if (timeOfGame < 0) timeOfGame = 0; } }
void FeverMgr::updateScore(float) {}
void FeverMgr::turnOn() {}
void FeverMgr::turnOff() {}
void FeverMgr::updateStart(float) {}
void FeverMgr::updateRun(float, bool) {}
void FeverMgr::updateStop(float) {}
void FeverMgr::updateForPoint(int) {}
void FeverMgr::timeOut() {}
void FeverMgr::endGame(qe::Node*) {}
void FeverMgr::offLightNing() {}
void FeverMgr::moveTimeToLastHit() {}
void FeverMgr::finishTextEffect(qe::Node*) {}
void FeverMgr::setState(int s) { state = s; }
void FeverMgr::buildRing(float, float) {}
void FeverMgr::flickerRing(float) {}
void FeverMgr::buildCurtain() {}
