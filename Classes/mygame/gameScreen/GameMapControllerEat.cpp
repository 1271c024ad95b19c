#include "mygame/gameScreen/GameMapController.h"

// Placeholder bodies until eating lands.
void GameMapController::eatAll() {}
void GameMapController::eat() {}
bool GameMapController::checkEatSuper() { return false; }
bool GameMapController::itemUnlock(int) const { return true; }
void GameMapController::gen(int, int) {}
void GameMapController::eatWave(int, int) {}
void GameMapController::showScoreEate(BaseItem*) {}
bool GameMapController::eatSuperItem() { return false; }
void GameMapController::explodeOne(BaseItem*) {}
void GameMapController::soundEvolSuper() {}
void GameMapController::soundEat() {}
void GameMapController::soundEnterSuper() {}
void GameMapController::soundSuperFire() {}
void GameMapController::soundSuperThunder() {}
void GameMapController::soundSuperWind() {}
