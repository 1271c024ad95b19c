#include "mygame/gameScreen/GameMapController.h"

// Placeholder bodies until the chain lands.
void GameMapController::onTouchBegan(qe::Touch*, qe::Event*) {}
void GameMapController::onTouchMoved(qe::Touch*, qe::Event*) {}
void GameMapController::onTouchEnded(qe::Touch*, qe::Event*) {}
void GameMapController::onTouchesCancelled(qe::Touch*, qe::Event*) {}
void GameMapController::touchProcess(float, float) {}
void GameMapController::clearListTouch() {}
int GameMapController::checkIdOnlist(int) const { return -1; }
bool GameMapController::checkTargetOK(int) const { return false; }
bool GameMapController::checkItemOk(const BaseItem*) { return false; }
void GameMapController::dropChain() {}
void GameMapController::redrawLine(int) {}
void GameMapController::pushCell(int) {}
bool GameMapController::tutorialRefuses(int, bool) const { return true; }
const std::vector<qe::Vec2>& GameMapController::getListTouchPoint() { static std::vector<qe::Vec2> p; return p; }
